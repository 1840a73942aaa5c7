# SPDX-License-Identifier: MIT
# The command line's catalogues: each po/<language>.po compiled by msgfmt
# (Debian: gettext) into <locale>/<language>/LC_MESSAGES/csrc-monitor.mo. The
# program looks for them from its own folder (CSRC_LOCALE_FROM_PROGRAM), so
# they are put as far from the build tree's program as the installed ones are
# from the installed program.

find_program(CSRC_MSGFMT msgfmt)
if(NOT CSRC_MSGFMT)
    message(FATAL_ERROR "msgfmt not found: it compiles the catalogues of po/ (Debian package gettext)")
endif()

file(RELATIVE_PATH _locale_from_program ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LOCALEDIR})
get_target_property(_program_folder csrc-monitor BINARY_DIR)
cmake_path(APPEND _program_folder ${_locale_from_program} OUTPUT_VARIABLE CSRC_BUILD_LOCALE_DIR)
cmake_path(NORMAL_PATH CSRC_BUILD_LOCALE_DIR)

file(GLOB _catalogues CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(_compiled)
foreach(_catalogue IN LISTS _catalogues)
    get_filename_component(_language ${_catalogue} NAME_WE)
    set(_folder ${CSRC_BUILD_LOCALE_DIR}/${_language}/LC_MESSAGES)
    add_custom_command(OUTPUT ${_folder}/${CSRC_TEXT_DOMAIN}.mo
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_folder}
        COMMAND ${CSRC_MSGFMT} --check -o ${_folder}/${CSRC_TEXT_DOMAIN}.mo ${_catalogue}
        DEPENDS ${_catalogue}
        COMMENT "Compiling the ${_language} catalogue"
        VERBATIM)
    list(APPEND _compiled ${_folder}/${CSRC_TEXT_DOMAIN}.mo)
    install(FILES ${_folder}/${CSRC_TEXT_DOMAIN}.mo DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${_language}/LC_MESSAGES)
endforeach()
add_custom_target(catalogues ALL DEPENDS ${_compiled})
# What the manual pages are written from, besides the option table.
set(CSRC_CATALOGUE_FILES ${_compiled})
add_dependencies(csrc-monitor catalogues)
