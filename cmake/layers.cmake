# SPDX-License-Identifier: MIT
# Each layer of src/ is reachable only through an include root of its own: a
# folder in the build tree that holds nothing but a link to that layer. A
# target names the layers it may use, and an include from any other layer
# fails to compile.
#
#   csrc_layer_root(<layer> <variable>)   e.g. csrc_layer_root(platform/gtk root)
#   sets <variable> to the root from which "<layer>/x.hpp" resolves.

function(csrc_layer_root layer variable)
    string(REPLACE "/" "-" name "${layer}")
    set(root "${PROJECT_BINARY_DIR}/layer-roots/${name}")
    get_filename_component(parent "${root}/${layer}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT IS_SYMLINK "${root}/${layer}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${layer}" "${root}/${layer}" SYMBOLIC)
    endif()
    set(${variable} "${root}" PARENT_SCOPE)
endfunction()

# Gives <target> the include roots of the listed layers (PUBLIC: what its
# headers expose, users see too).
function(csrc_target_layers target scope)
    foreach(layer IN LISTS ARGN)
        csrc_layer_root(${layer} root)
        target_include_directories(${target} ${scope} "${root}")
    endforeach()
endfunction()

# A layer with a public face: users see only the listed headers, through a
# root that holds a link to each of them and nothing else; the layer's own
# sources see the whole folder through a root of their own.
#
#   csrc_layer_face(<layer> <public-variable> <internal-variable> HEADERS <file>...)
function(csrc_layer_face layer public_variable internal_variable)
    cmake_parse_arguments(PARSE_ARGV 3 face "" "" HEADERS)
    string(REPLACE "/" "-" name "${layer}")
    set(root "${PROJECT_BINARY_DIR}/layer-roots/${name}")
    file(MAKE_DIRECTORY "${root}/${layer}")
    foreach(header IN LISTS face_HEADERS)
        if(NOT IS_SYMLINK "${root}/${layer}/${header}")
            file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${layer}/${header}" "${root}/${layer}/${header}" SYMBOLIC)
        endif()
    endforeach()
    # A header that left the face since the last configure must not stay reachable.
    file(GLOB linked RELATIVE "${root}/${layer}" "${root}/${layer}/*")
    foreach(link IN LISTS linked)
        if(NOT link IN_LIST face_HEADERS)
            file(REMOVE "${root}/${layer}/${link}")
        endif()
    endforeach()
    set(internal "${PROJECT_BINARY_DIR}/layer-roots/${name}-internals")
    get_filename_component(parent "${internal}/${layer}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT IS_SYMLINK "${internal}/${layer}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${layer}" "${internal}/${layer}" SYMBOLIC)
    endif()
    set(${public_variable} "${root}" PARENT_SCOPE)
    set(${internal_variable} "${internal}" PARENT_SCOPE)
endfunction()
