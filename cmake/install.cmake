# What `cmake --install` puts where, in the freedesktop places under the
# prefix (/usr/local by default, /usr in the Debian package):
#   bin/csrc-monitor
#   share/applications/csrc-monitor.desktop
#   share/icons/hicolor/<N>x<N>/apps/csrc-monitor.png   one per drawn size
#   share/icons/hicolor/scalable/apps/csrc-monitor.svg
#   lib/systemd/user/csrc-monitor-check.{service,timer}  the unattended sweep, not enabled
#   share/csrc-monitor/recipes/                         the group-robot recipes of --exec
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

# The unattended sweep's user units. The service names the program where it is
# installed, so it is written at install time, when the prefix is known (/usr
# for the package). Nothing enables them: the user does, with
# systemctl --user enable --now csrc-monitor-check.timer
set(_csrc_units_source ${_csrc_data}/systemd)
set(_csrc_units_dir lib/systemd/user)
set(_csrc_service ${PROJECT_BINARY_DIR}/systemd/csrc-monitor-check.service)
install(CODE "
    set(CSRC_INSTALLED_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/csrc-monitor\")
    configure_file(\"${_csrc_units_source}/csrc-monitor-check.service.in\" \"${_csrc_service}\" @ONLY)
")
install(FILES ${_csrc_service} ${_csrc_units_source}/csrc-monitor-check.timer DESTINATION ${_csrc_units_dir})

# The recipes that post a run's new entries to a WeCom or DingTalk group robot.
install(PROGRAMS ${_csrc_data}/recipes/wecom-robot.sh ${_csrc_data}/recipes/dingtalk-robot.sh
        DESTINATION ${CMAKE_INSTALL_DATADIR}/csrc-monitor/recipes)
install(FILES ${_csrc_data}/recipes/robot-message.jq DESTINATION ${CMAKE_INSTALL_DATADIR}/csrc-monitor/recipes)

if(CSRC_BUILD_TESTS)
    find_program(CSRC_SYSTEMD_ANALYZE systemd-analyze)
    if(CSRC_SYSTEMD_ANALYZE)
        # Installed under a prefix of the build tree, so the service's
        # ExecStart names a program that is there; checked as user units.
        set(_csrc_stage ${PROJECT_BINARY_DIR}/units-check)
        add_test(NAME systemd_units_verify
            COMMAND sh -c "rm -rf \"$2\" && mkdir -p \"$2/runtime\" && chmod 700 \"$2/runtime\" \
                && \"$1\" --install \"$3\" --prefix \"$2/prefix\" >/dev/null \
                && grep -qx \"ExecStart=$2/prefix/${CMAKE_INSTALL_BINDIR}/csrc-monitor --check-all --new --notify\" \"$2/prefix/$4/csrc-monitor-check.service\" \
                && XDG_RUNTIME_DIR=\"$2/runtime\" \"$0\" verify --user \"$2/prefix/$4/csrc-monitor-check.service\" \"$2/prefix/$4/csrc-monitor-check.timer\""
                    ${CSRC_SYSTEMD_ANALYZE} ${CMAKE_COMMAND} ${_csrc_stage} ${PROJECT_BINARY_DIR} ${_csrc_units_dir})
        set_tests_properties(systemd_units_verify PROPERTIES RESOURCE_LOCK csrc_install_stage)
    else()
        message(STATUS "systemd_units_verify off: systemd-analyze not found (Debian: systemd)")
    endif()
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
