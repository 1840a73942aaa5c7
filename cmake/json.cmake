# SPDX-License-Identifier: MIT
# The JSON library: Debian's header-only nlohmann-json (nlohmann-json3-dev).
# Reached through an include root of its own that holds nothing but the
# library's folder, so that a cross build for Windows finds it without seeing
# the host's other headers.

find_path(CSRC_NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp
    PATHS /usr/include
    NO_CMAKE_FIND_ROOT_PATH
    DOC "Folder holding nlohmann/json.hpp (Debian package nlohmann-json3-dev)")
if(NOT CSRC_NLOHMANN_JSON_INCLUDE_DIR)
    message(FATAL_ERROR "nlohmann/json.hpp not found (Debian package nlohmann-json3-dev)")
endif()

set(_json_root "${PROJECT_BINARY_DIR}/third-party/nlohmann-json")
file(MAKE_DIRECTORY "${_json_root}")
if(NOT IS_SYMLINK "${_json_root}/nlohmann")
    file(CREATE_LINK "${CSRC_NLOHMANN_JSON_INCLUDE_DIR}/nlohmann" "${_json_root}/nlohmann" SYMBOLIC)
endif()
add_library(csrc_json INTERFACE)
target_include_directories(csrc_json SYSTEM INTERFACE "${_json_root}")
if(CSRC_SANITIZE)
    # The library's writer holds its output in a std::shared_ptr. The program's
    # instrumented copy of shared_ptr's out-of-line release then also serves
    # the engine's JavaScriptCore, whose objects the vptr check cannot read
    # and reports as invalid. The other checks stay on.
    target_compile_options(csrc_json INTERFACE -fno-sanitize=vptr)
endif()
