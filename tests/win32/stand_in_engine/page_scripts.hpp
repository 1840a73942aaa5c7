// SPDX-License-Identifier: MIT
#pragma once

// How the stand-in's pages answer a script: a jQuery-like hide() of any
// selector gives a jQuery object, the first date span's text gives the page's
// date, the list survey a span list with or without a date (recorded as
// "(list survey)"), and everything else throws.

#include <optional>
#include <string>
#include <string_view>

namespace stand_in {

struct ScriptAnswer {
    std::string code;   // the statement inside the program's try/catch wrapper
    std::string value;  // the value turned into text, or the error's text
};

// The script is the body of a function; only the wrapper form
// "try {  return <code>;} catch (error) {  return error.toString();}" is
// understood, anything else gives undefined.
ScriptAnswer answerScript(std::string_view body, const std::optional<std::string>& firstDate);

}  // namespace stand_in
