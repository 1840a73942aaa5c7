// SPDX-License-Identifier: MIT
#include "monitor/date_texts.hpp"

#include "core/user_texts.hpp"

namespace csrc::monitor {

namespace {

// Months and days: always two digits, "0" ahead below 10.
Text twoDigits(int value) { return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)}; }

}  // namespace

DateTexts makeDateTexts(const ui::LocalDate& date) {
    DateTexts texts{twoDigits(date.month), twoDigits(date.day), {}};
    // The padded parts are reused, so 7 May 2024 gives "2024-05-07". Checks compare this text with
    // the page's date character by character, and "2024-5-7" would never match.
    texts.today = std::to_string(date.year) + "-" + texts.month + "-" + texts.day;
    return texts;
}

Text dateCaption(const Text& today) {
    Text caption{texts::captionPrefix};
    caption += today;
    caption += texts::captionSuffix;
    return caption;
}

}  // namespace csrc::monitor
