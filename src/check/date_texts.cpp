// SPDX-License-Identifier: MIT
#include "check/date_texts.hpp"

#include "core/user_texts.hpp"

namespace csrc::check {

namespace {

// Months and days: always two digits, "0" ahead below 10.
core::Text twoDigits(int value) {
    // The remainders keep both characters digits: 7 gives "07", and 123 would give "23".
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

DateTexts makeDateTexts(const core::LocalDate& date) {
    // Month and day come first because today is joined from their padded texts: 2026, 3 and 5 give
    // 2026-03-05.
    DateTexts texts{twoDigits(date.month), twoDigits(date.day), {}};
    texts.today = std::to_string(date.year) + "-" + texts.month + "-" + texts.day;
    return texts;
}

core::Text dateCaption(const core::Text& today) {
    core::Text caption{core::texts::captionPrefix};
    caption += today;
    caption += core::texts::captionSuffix;
    return caption;
}

}  // namespace csrc::check
