// SPDX-License-Identifier: MIT
#include "decisions/watch_list.hpp"

#include <algorithm>

#include "core/translation.hpp"
#include "decisions/characters.hpp"
#include "decisions/name_form.hpp"
#include "decisions/utf8.hpp"

namespace csrc::decisions {
namespace {

// Parses the text of a watch list into names with their line numbers, or into a single error
// message. readWatchList first validates the whole text, so the decoding after it has no bad bytes
// to replace, and then takes the lines one by one. The first failure ends the reading and discards
// any names already gathered, so a result never carries a partial list.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

WatchListReading failed(core::Text error) { return WatchListReading{std::nullopt, std::move(error)}; }

// The line without its comment and the spaces around what is left.
std::u32string nameOf(std::u32string_view line) {
    // With no comment sign this is npos, and substr then takes the whole line.
    const std::size_t comment = line.find_first_of(U"#＃");
    std::u32string_view name = line.substr(0, comment);
    while (!name.empty() && isSpace(name.front())) name.remove_prefix(1);
    while (!name.empty() && (isSpace(name.back()) || name.back() == U'\r')) name.remove_suffix(1);
    return std::u32string{name};
}

}  // namespace

WatchListReading readWatchList(std::string_view fileText) {
    if (fileText.starts_with(byteOrderMark)) fileText.remove_prefix(byteOrderMark.size());
    if (const std::optional<std::size_t> bad = firstInvalidUtf8(fileText)) {
        const std::string_view before = fileText.substr(0, *bad);
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        // The reported byte counts from 1 within its line: a bad byte at offset 9 after a newline
        // at offset 5 gives 9 - 6 + 1 = 4.
        const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
        return failed(core::filledIn(core::translated("the watch list is not UTF-8 (line {line}, byte {byte})"),
                                     {{"line", std::to_string(line)}, {"byte", std::to_string(*bad - lineStart + 1)}}));
    }
    WatchList list;
    const std::u32string text = decodeUtf8(fileText);
    std::size_t lineNumber = 0;
    // Because `start` may equal the size, a final newline gives one more, empty line, which is
    // skipped. For "A\nB" (size 3), start goes 0, 2, 4 and the loop ends.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        ++lineNumber;
        const std::u32string name = nameOf(std::u32string_view{text}.substr(start, end - start));
        start = end + 1;
        // Skipped only after lineNumber has been raised, so blank and comment lines count and the
        // numbers match the file.
        if (name.empty()) continue;
        const core::Text written = encodeUtf8(name);
        core::Text normalised = normaliseName(written);
        // One such line rejects the whole list. The message shows the name as written, since the
        // normalised form is empty.
        if (normalised.empty()) {
            return failed(
                core::filledIn(core::translated("line {line} of the watch list names no one but a suffix: {name}"),
                               {{"line", std::to_string(lineNumber)}, {"name", written}}));
        }
        list.names.push_back(WatchedName{written, std::move(normalised), lineNumber});
    }
    if (list.names.empty()) {
        return failed(
            core::Text{core::translated("the watch list holds no name (one name a line, # starts a comment)")});
    }
    return WatchListReading{std::move(list), {}};
}

}  // namespace csrc::decisions
