// SPDX-License-Identifier: MIT
#include "decisions/item_numbers.hpp"

#include "decisions/characters.hpp"
#include "decisions/numerals.hpp"

namespace csrc::decisions {
namespace {

// Steps over a list number of up to three numerals and its punctuation, and returns the starting
// position unchanged when the pattern fails, so callers detect a number by comparing positions.
constexpr std::size_t longestItemNumber = 3;

bool isItemNumeral(const ReadingText& text, std::size_t at) {
    return isAsciiDigit(text[at]) || chineseDigit(text[at]) > 0 || text[at] == U'十';
}

}  // namespace

std::size_t afterItemNumber(const ReadingText& text, std::size_t at, std::size_t end) {
    std::size_t i = at;
    if (text[i] == U'(') {
        ++i;
        while (i < end && i - at <= longestItemNumber && isItemNumeral(text, i)) ++i;
        return i > at + 1 && i < end && text[i] == U')' ? i + 1 : at;
    }
    while (i < end && i - at < longestItemNumber && isItemNumeral(text, i)) ++i;
    if (i == at || i >= end) return at;
    // A full stop counts after an ASCII digit alone: "1." is an item number, "一." is not.
    if (text[i] == U'、' || text[i] == U')' || (text[i] == U'.' && isAsciiDigit(text[i - 1]))) return i + 1;
    return at;
}

}  // namespace csrc::decisions
