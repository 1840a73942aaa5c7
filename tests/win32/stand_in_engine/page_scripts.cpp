// SPDX-License-Identifier: MIT
#include "page_scripts.hpp"

#include "check/page_scripts.hpp"

namespace stand_in {

namespace {

constexpr std::string_view wrapperStart = "try {  return ";
constexpr std::string_view wrapperEnd = ";} catch (error) {  return error.toString();}";
constexpr std::string_view hideStart = "$(\"";
constexpr std::string_view hideEnd = "\").hide()";
constexpr std::string_view dateQuery = "$(\"span.date\")[0].innerText";

bool isHide(std::string_view code) {
    return code.size() > hideStart.size() + hideEnd.size() && code.starts_with(hideStart) && code.ends_with(hideEnd) &&
           code.substr(hideStart.size(), code.size() - hideStart.size() - hideEnd.size()).find('"') ==
               std::string_view::npos;
}

// A JSON string of the text; the stand-in's dates are ASCII or GBK text
// without quotes, so only a quote and a backslash need escaping.
std::string quoted(std::string_view text) {
    std::string written = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            written += '\\';
        }
        written += c;
    }
    return written + "\"";
}

}  // namespace

ScriptAnswer answerScript(std::string_view body, const std::optional<std::string>& firstDate) {
    if (!body.starts_with(wrapperStart) || !body.ends_with(wrapperEnd) ||
        body.size() < wrapperStart.size() + wrapperEnd.size()) {
        return {std::string{body}, "undefined"};
    }
    const std::string code{body.substr(wrapperStart.size(), body.size() - wrapperStart.size() - wrapperEnd.size())};
    if (isHide(code)) {
        return {code, "[object Object]"};
    }
    if (code == dateQuery) {
        if (firstDate) return {code, *firstDate};
        return {code, "TypeError: Cannot read properties of undefined (reading 'innerText')"};
    }
    if (code == csrc::check::listPresenceProbe) {
        // The list is there as soon as the page is: ul#list, with its date where it has one.
        return {"(list presence)", firstDate ? "list" : "waiting"};
    }
    if (code == csrc::check::listSurveyScript) {
        // A span list: one entry with its date where the page has a first date, none where it has none.
        const std::string entries =
            firstDate ? R"([{"date":)" + quoted(*firstDate) + R"(,"title":"","href":"","url":"","number":""}])" : "[]";
        return {"(list survey)", std::string{R"({"spanList":true,"table":false,"spanDates":)"} +
                                     (firstDate ? "1" : "0") + R"(,"layout":"spanList","firstDate":)" +
                                     (firstDate ? quoted(*firstDate) : "null") + R"(,"channel":null,"entries":)" +
                                     entries + "}"};
    }
    return {code, "ReferenceError: " + code + " is not defined"};
}

}  // namespace stand_in
