# SPDX-License-Identifier: MIT
# The decisions layer's sources, for its library and for the fuzz build,
# which compiles them into the fuzz target with the fuzzer's instrumentation.
set(csrc_decisions_sources
    ${CMAKE_CURRENT_LIST_DIR}/amount.cpp
    ${CMAKE_CURRENT_LIST_DIR}/characters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/decision_date.cpp
    ${CMAKE_CURRENT_LIST_DIR}/decision_fields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/decision_part.cpp
    ${CMAKE_CURRENT_LIST_DIR}/document_number.cpp
    ${CMAKE_CURRENT_LIST_DIR}/item_numbers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/measures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numerals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parties.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reading_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
    # the watch list
    ${CMAKE_CURRENT_LIST_DIR}/name_automaton.cpp
    ${CMAKE_CURRENT_LIST_DIR}/name_form.cpp
    ${CMAKE_CURRENT_LIST_DIR}/watch_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/watch_matcher.cpp
)
