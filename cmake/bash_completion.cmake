# SPDX-License-Identifier: MIT
# Writes the bash completion of the program from its --help and its region
# table, run by the build:
#   cmake -DPROGRAM=... -DDESCRIPTION=program_description.json
#         -DTEMPLATE=csrc-monitor.bash.in -DOUTPUT=csrc-monitor -P bash_completion.cmake
# An option is a line of --help that starts with spaces and "-"; a word in
# capitals after its long form is the value it takes. --region completes the
# region names, --jobs the numbers up to the count of regions, an option whose
# value is a DIR or a FILE the file names; any other value is left to the user.

foreach(_input PROGRAM DESCRIPTION TEMPLATE OUTPUT)
    if(NOT DEFINED ${_input})
        message(FATAL_ERROR "bash_completion.cmake: ${_input} is not set")
    endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE _help RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
    message(FATAL_ERROR "bash_completion.cmake: ${PROGRAM} --help ended with ${_status}")
endif()

set(_options)
set(_cases)
string(REPLACE "\n" ";" _lines "${_help}")
foreach(_line IN LISTS _lines)
    # An option's line is indented at most six columns; its description's
    # further lines are indented deeper, and may start with an option's name.
    if(NOT _line MATCHES "^   ? ? ? ?(-[A-Za-z], +)?(--[a-z][-a-z]*)( +([A-Z]+))?")
        continue()
    endif()
    set(_long ${CMAKE_MATCH_2})
    set(_value "${CMAKE_MATCH_4}")
    if(CMAKE_MATCH_1 MATCHES "(-[A-Za-z])")
        list(APPEND _options ${CMAKE_MATCH_1})
    endif()
    list(APPEND _options ${_long})
    if(_value STREQUAL "")
        continue()
    endif()
    if(_long STREQUAL "--region")
        set(_complete [[_csrc_monitor_matching "$cur" "${regions[@]}"]])
    elseif(_long STREQUAL "--jobs")
        set(_complete [[_csrc_monitor_matching "$cur" $(seq "${#regions[@]}")]])
    elseif(_value STREQUAL "DIR")
        set(_complete "_filedir -d")
    elseif(_value STREQUAL "FILE")
        set(_complete "_filedir")
    else()
        set(_complete "")
    endif()
    if(_complete)
        string(APPEND _complete "\n            ")
    endif()
    string(APPEND _cases "        ${_long})\n            ${_complete}return\n            ;;\n")
endforeach()
if(NOT _options)
    message(FATAL_ERROR "bash_completion.cmake: ${PROGRAM} --help lists no option")
endif()
string(REPLACE ";" " " CSRC_OPTIONS "${_options}")
string(REGEX REPLACE "\n$" "" CSRC_VALUE_CASES "${_cases}")

file(READ ${DESCRIPTION} _description)
string(JSON _count LENGTH "${_description}" regions)
math(EXPR _last "${_count} - 1")
set(_regions)
foreach(_index RANGE ${_last})
    string(JSON _name GET "${_description}" regions ${_index} displayName)
    # Quoted as one shell word each; a name that needs more than that is a
    # table this script was not written for.
    if(_name STREQUAL "" OR _name MATCHES "[]['\"\\\\$`!*?~<>|;&(){} \t\n]")
        message(FATAL_ERROR "bash_completion.cmake: the region name \"${_name}\" cannot be quoted simply")
    endif()
    list(APPEND _regions "'${_name}'")
endforeach()
string(REPLACE ";" " " CSRC_REGIONS "${_regions}")

configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
