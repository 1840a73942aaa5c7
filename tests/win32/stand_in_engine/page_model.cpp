// SPDX-License-Identifier: MIT
#include "page_model.hpp"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "wide.hpp"

namespace stand_in {

namespace {

// Parses the model text line by line into a PageModel and picks the page for an address from it.
// The first word of a line selects the case; a line with another first word, comments included,
// changes nothing. Page lines keep their order, which pageFor relies on, while a later log or
// default line replaces an earlier one.
std::optional<std::string> dateField(const std::string& field) {
    if (field == "-") return std::nullopt;
    return field;
}

std::wstring environmentValue(const wchar_t* name) {
    // The first call counts the terminator and the second doesn't: for "abc" size is 4 and length
    // 3, so the resize drops the trailing null.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length);
    return value;
}

}  // namespace

const ModelPage& PageModel::pageFor(std::string_view address) const {
    for (const ModelPage& page : pages) {
        if (address.size() >= page.pathSuffix.size() && address.ends_with(page.pathSuffix)) return page;
    }
    return fallback;
}

PageModel loadPageModel() {
    PageModel model;
    const std::wstring path = environmentValue(L"CSRC_STAND_IN_MODEL");
    if (path.empty()) return model;
    std::ifstream file{std::filesystem::path{path}};
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields{line};
        std::string keyword;
        fields >> keyword;
        if (keyword == "log") {
            std::string rest;
            // Takes the rest of the line, so the path may contain spaces.
            std::getline(fields >> std::ws, rest);
            model.logPath = toWide(rest);
        } else if (keyword == "default" || keyword == "page") {
            ModelPage page;
            std::string date;
            if (keyword == "page") fields >> page.pathSuffix;
            fields >> page.loadMilliseconds >> date;
            page.firstDate = dateField(date);
            page.loadFails = date == "!";
            // dateField passes "!" through as a date, so it is cleared here.
            if (page.loadFails) page.firstDate.reset();
            if (keyword == "page") {
                model.pages.push_back(page);
            } else {
                model.fallback = page;
            }
        }
    }
    return model;
}

}  // namespace stand_in
