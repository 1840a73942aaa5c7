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
