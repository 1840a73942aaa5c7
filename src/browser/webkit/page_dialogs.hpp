// SPDX-License-Identifier: MIT
#pragma once

// The dialogs a page's script opens (alert, confirm, prompt, the question
// before a page is left). Nobody sits at the program's pages to answer them,
// and a dialog left open would hold the page's script, and so the check, for
// good: each is answered at once, as by a browser without a user.

#include <webkit2/webkit2.h>

#include "core/browser_component.hpp"

namespace csrc::browser::webkit {

// Answers the dialog (dismissed, no, nothing, leave) and tells what it was.
core::PageDialog answerWithoutUser(WebKitScriptDialog* dialog);

}  // namespace csrc::browser::webkit
