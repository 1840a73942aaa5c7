// SPDX-License-Identifier: MIT
#include "decisions/document_number.hpp"

#include "decisions/characters.hpp"

namespace csrc::decisions {
namespace {

// Recognises document numbers by their bracketed year and works outwards from there: readAt checks
// the year, the serial and the closing 号, then walks back over the prefix. Searching and strict
// parsing share that reader; the search takes the first match, while the parser also requires the
// match to cover its whole input.
constexpr std::size_t longestPrefix = 40;
constexpr std::size_t longestSerial = 5;
constexpr int earliestYear = 1980;
constexpr int latestYear = 2100;

// Opening and closing brackets are tested separately, so the two need not be of the same style.
bool opens(char32_t c) { return c == U'〔' || c == U'[' || c == U'【' || c == U'(' || c == U'〖'; }
bool closes(char32_t c) { return c == U'〕' || c == U']' || c == U'】' || c == U')' || c == U'〗'; }

struct Found {
    DocumentNumber number;
    std::size_t start;  // where the prefix begins
    std::size_t end;    // after 号
};

// A number whose opening bracket is at `at`.
std::optional<Found> readAt(const ReadingText& text, std::size_t at) {
    if (!opens(text[at])) return std::nullopt;
    std::size_t i = at + 1;
    int year = 0;
    // Requires exactly four digits: three followed by a bracket fail here, and a fifth digit fails
    // the closing test below.
    for (; i < at + 5; ++i) {
        if (!isAsciiDigit(text[i])) return std::nullopt;
        year = year * 10 + static_cast<int>(text[i] - U'0');
    }
    if (year < earliestYear || year > latestYear || !closes(text[i])) return std::nullopt;
    ++i;
    if (text[i] == U'第') ++i;
    const std::size_t serialStart = i;
    while (i - serialStart < longestSerial && isAsciiDigit(text[i])) ++i;
    // Rejects an empty serial, and also one of six digits, since the scan stops after five and
    // meets a digit instead of 号.
    if (i == serialStart || text[i] != U'号') return std::nullopt;
    // A page number dropped inside makes the digits around it uncertain.
    if (text.bareNumberWithin(at, i + 1)) return std::nullopt;
    Found found;
    found.number.year = year;
    for (std::size_t d = serialStart; d < i; ++d) found.number.serial.push_back(static_cast<char>(text[d]));
    found.end = i + 1;
    std::size_t start = at;
    while (start > 0 && at - start < longestPrefix && !text.startsLine(start) && isHan(text[start - 1])) --start;
    found.start = start;
    found.number.prefix = text.written(start, at);
    return found;
}

}  // namespace

// Writes one uniform form: "【2021】第66号" comes out as "〔2021〕66号".
core::Text DocumentNumber::text() const { return prefix + "〔" + std::to_string(year) + "〕" + serial + "号"; }

// The first opening bracket decides, with no second try further on. Before it, Han characters
// alone are allowed; empty input gives nullopt.
std::optional<DocumentNumber> parseDocumentNumber(std::string_view utf8Text) {
    const ReadingText text{utf8Text};
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (opens(text[at])) {
            const std::optional<Found> found = readAt(text, at);
            if (!found || found->start != 0 || found->end != text.size()) return std::nullopt;
            return found->number;
        }
        if (!isHan(text[at])) return std::nullopt;
    }
    return std::nullopt;
}

// `to` limits where the opening bracket may stand; the rest of the number may run past it.
std::optional<DocumentNumber> findDocumentNumber(const ReadingText& text, std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < to && at < text.size(); ++at) {
        if (const std::optional<Found> found = readAt(text, at)) return found->number;
    }
    return std::nullopt;
}

}  // namespace csrc::decisions
