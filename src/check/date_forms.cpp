// SPDX-License-Identifier: MIT
#include "check/date_forms.hpp"

#include <cstddef>

#include "check/answer_text.hpp"

namespace csrc::check {

namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool hasDateForm(std::string_view text) {
    if (text.size() != 10) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separator = i == 4 || i == 7;
        if (separator ? text[i] != '-' : !isAsciiDigit(text[i])) {
            return false;
        }
    }
    return true;
}

std::optional<core::Text> listedDate(std::string_view cellText) {
    const std::string_view text = trimmed(cellText);
    constexpr std::size_t dateLength = 10;
    if (text.size() < dateLength || !hasDateForm(text.substr(0, dateLength))) {
        return std::nullopt;
    }
    if (text.size() > dateLength && text[dateLength] != ' ' && text[dateLength] != 'T') {
        return std::nullopt;
    }
    return core::Text{text.substr(0, dateLength)};
}

}  // namespace csrc::check
