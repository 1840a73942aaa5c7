# SPDX-License-Identifier: MIT
# What `cmake --install` puts where, in the freedesktop places under the
# prefix (/usr/local by default, /usr in the Debian package):
#   bin/csrc-monitor
#   share/applications/org.csrcmonitor.monitor.desktop
#   share/metainfo/org.csrcmonitor.monitor.metainfo.xml   what software centres list
#   share/icons/hicolor/<N>x<N>/apps/csrc-monitor.png      one per drawn size
#   share/icons/hicolor/scalable/apps/csrc-monitor.svg
#   share/man/man1/csrc-monitor.1.gz, share/man/zh_CN/man1/csrc-monitor.1.gz
#   share/bash-completion/completions/csrc-monitor
#   share/doc/csrc-monitor/{copyright,changelog.gz}
#   lib/systemd/user/csrc-monitor-check.{service,timer}  the unattended sweep, not enabled
#   share/csrc-monitor/recipes/                         the group-robot recipes of --exec
# and the Debian package that `cpack -G DEB` builds from the same rules.

include(GNUInstallDirs)

set(CSRC_ICON_NAME csrc-monitor)
set(_csrc_data ${PROJECT_SOURCE_DIR}/data)
set(_csrc_icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(_csrc_generated ${PROJECT_BINARY_DIR}/installed)

install(TARGETS csrc-monitor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops what Debian's own stripping
# drops: the compilers' version notes.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/csrc-monitor\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
")
install(FILES ${_csrc_data}/${CSRC_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_csrc_data}/${CSRC_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the drawing and its rendered sizes. A missing drawing is a
# configuration error, so that no package ever ships without its icon.
set(_csrc_svg ${_csrc_data}/icons/${CSRC_ICON_NAME}.svg)
if(NOT EXISTS ${_csrc_svg})
    message(FATAL_ERROR "The application icon ${_csrc_svg} is missing")
endif()
install(FILES ${_csrc_svg} DESTINATION ${_csrc_icon_dir}/scalable/apps)

file(GLOB _csrc_pngs CONFIGURE_DEPENDS ${_csrc_data}/icons/${CSRC_ICON_NAME}-*.png)
set(_csrc_sizes)
foreach(_png IN LISTS _csrc_pngs)
    get_filename_component(_name ${_png} NAME_WE)
    string(REGEX MATCH "-([0-9]+)$" _ ${_name})
    if(NOT CMAKE_MATCH_1)
        continue()
    endif()
    set(_size ${CMAKE_MATCH_1})
    list(APPEND _csrc_sizes ${_size})
    install(FILES ${_png} DESTINATION ${_csrc_icon_dir}/${_size}x${_size}/apps RENAME ${CSRC_ICON_NAME}.png)
endforeach()
list(SORT _csrc_sizes COMPARE NATURAL)
foreach(_needed 16 32 48 256)
    if(NOT _needed IN_LIST _csrc_sizes)
        message(FATAL_ERROR "The application icon has no ${_needed} x ${_needed} rendering in ${_csrc_data}/icons")
    endif()
endforeach()
set(CSRC_ICON_SIZES ${_csrc_sizes} CACHE INTERNAL "Sizes of the installed PNG icons")

# The manual pages, English and Chinese: their synopsis and options written
# from the option table in the page's language, the rest from data/man/; then
# compressed as Debian keeps them, at the highest level and without the file's
# name and time, so that a build is repeatable.
set(_csrc_man_pages)
foreach(_language IN ITEMS "" zh_CN)
    set(_template ${_csrc_data}/man/${_language}/csrc-monitor.1.in)
    set(_page ${_csrc_generated}/man/${_language}/csrc-monitor.1)
    set(_code ${_language})
    if(NOT _code)
        set(_code en)
    endif()
    add_custom_command(OUTPUT ${_page} ${_page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_csrc_generated}/man/${_language}
        COMMAND write_option_texts manual ${CSRC_BUILD_LOCALE_DIR} ${_code} ${_template} ${_page}
        COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${_page} ${_page}.gz
        DEPENDS write_option_texts ${_template} ${CSRC_CATALOGUE_FILES}
        COMMENT "Writing the ${_code} manual page"
        VERBATIM)
    list(APPEND _csrc_man_pages ${_page}.gz)
    if(_language)
        install(FILES ${_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${_language}/man1)
    else()
        install(FILES ${_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endforeach()
# For the tests: the pages as written, before compression.
set(CSRC_MANUAL_PAGE ${_csrc_generated}/man/csrc-monitor.1)
set(CSRC_MANUAL_PAGE_ZH_CN ${_csrc_generated}/man/zh_CN/csrc-monitor.1)

# The Debian package's history, compressed the same way, beside its copyright.
set(_csrc_changelog ${_csrc_generated}/changelog.gz)
add_custom_command(OUTPUT ${_csrc_changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_csrc_generated}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${_csrc_data}/debian/changelog ${_csrc_changelog}
    DEPENDS ${_csrc_data}/debian/changelog
    VERBATIM)
set(_csrc_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/csrc-monitor)
install(FILES ${_csrc_data}/debian/copyright ${_csrc_changelog} DESTINATION ${_csrc_doc_dir})

# The shell completion, written from the program's option and region tables.
set(_csrc_completion ${_csrc_generated}/bash-completion/csrc-monitor)
add_custom_command(OUTPUT ${_csrc_completion}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_csrc_generated}/bash-completion
    COMMAND write_option_texts completion ${_csrc_data}/completion/csrc-monitor.bash.in ${_csrc_completion}
    DEPENDS write_option_texts ${_csrc_data}/completion/csrc-monitor.bash.in
    COMMENT "Writing the bash completion"
    VERBATIM)
install(FILES ${_csrc_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
set(CSRC_BASH_COMPLETION ${_csrc_completion})  # for the tests

add_custom_target(installed_data ALL DEPENDS ${_csrc_man_pages} ${_csrc_changelog} ${_csrc_completion})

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
        # ExecStart names a program that is there and the manual page that
        # the units' Documentation names is found; checked as user units.
        set(_csrc_stage ${PROJECT_BINARY_DIR}/units-check)
        add_test(NAME systemd_units_verify
            COMMAND sh -c "rm -rf \"$2\" && mkdir -p \"$2/runtime\" && chmod 700 \"$2/runtime\" \
                && \"$1\" --install \"$3\" --prefix \"$2/prefix\" >/dev/null \
                && grep -qx \"ExecStart=$2/prefix/${CMAKE_INSTALL_BINDIR}/csrc-monitor --check-all --new --notify\" \"$2/prefix/$4/csrc-monitor-check.service\" \
                && MANPATH=\"$2/prefix/${CMAKE_INSTALL_MANDIR}\" XDG_RUNTIME_DIR=\"$2/runtime\" \"$0\" verify --user \"$2/prefix/$4/csrc-monitor-check.service\" \"$2/prefix/$4/csrc-monitor-check.timer\""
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
