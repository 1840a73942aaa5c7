# What `cmake --install` puts where, in the freedesktop places under the
# prefix (/usr/local by default, /usr in the Debian package):
#   bin/csrc-monitor
#   share/applications/csrc-monitor.desktop
#   share/icons/hicolor/<N>x<N>/apps/csrc-monitor.png   one per drawn size
#   share/icons/hicolor/scalable/apps/csrc-monitor.svg
# and the Debian package that `cpack -G DEB` builds from the same rules.

include(GNUInstallDirs)

set(CSRC_APP_ID csrc-monitor)
set(_csrc_data ${PROJECT_SOURCE_DIR}/data)
set(_csrc_icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(TARGETS csrc-monitor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_csrc_data}/${CSRC_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon: the drawing and its rendered sizes. A missing drawing is a
# configuration error, so that no package ever ships without its icon.
set(_csrc_svg ${_csrc_data}/icons/${CSRC_APP_ID}.svg)
if(NOT EXISTS ${_csrc_svg})
    message(FATAL_ERROR "The application icon ${_csrc_svg} is missing")
endif()
install(FILES ${_csrc_svg} DESTINATION ${_csrc_icon_dir}/scalable/apps)

file(GLOB _csrc_pngs CONFIGURE_DEPENDS ${_csrc_data}/icons/${CSRC_APP_ID}-*.png)
set(_csrc_sizes)
foreach(_png IN LISTS _csrc_pngs)
    get_filename_component(_name ${_png} NAME_WE)
    string(REGEX MATCH "-([0-9]+)$" _ ${_name})
    if(NOT CMAKE_MATCH_1)
        continue()
    endif()
    set(_size ${CMAKE_MATCH_1})
    list(APPEND _csrc_sizes ${_size})
    install(FILES ${_png} DESTINATION ${_csrc_icon_dir}/${_size}x${_size}/apps RENAME ${CSRC_APP_ID}.png)
endforeach()
list(SORT _csrc_sizes COMPARE NATURAL)
foreach(_needed 16 32 48 256)
    if(NOT _needed IN_LIST _csrc_sizes)
        message(FATAL_ERROR "The application icon has no ${_needed} x ${_needed} rendering in ${_csrc_data}/icons")
    endif()
endforeach()
set(CSRC_ICON_SIZES ${_csrc_sizes} CACHE INTERNAL "Sizes of the installed PNG icons")

if(CSRC_BUILD_TESTS)
    find_program(CSRC_DESKTOP_FILE_VALIDATE desktop-file-validate)
    if(CSRC_DESKTOP_FILE_VALIDATE)
        # Valid, and without the hints that a menu would file it under "other" by.
        add_test(NAME desktop_entry_valid
            COMMAND sh -c "report=$(\"$0\" \"$1\") && [ -z \"$report\" ] || { echo \"$report\"; exit 1; }"
                    ${CSRC_DESKTOP_FILE_VALIDATE} ${_csrc_data}/${CSRC_APP_ID}.desktop)
    else()
        message(STATUS "desktop_entry_valid off: desktop-file-validate not found (Debian: desktop-file-utils)")
    endif()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
