// SPDX-License-Identifier: MIT
#include "browser/webkit/page_dialogs.hpp"

namespace csrc::browser::webkit {

// Sets the answer on the engine's dialog and returns its kind and message for the caller's load
// report.
core::PageDialog answerWithoutUser(WebKitScriptDialog* dialog) {
    const char* const message = webkit_script_dialog_get_message(dialog);
    // Alert stands unless a case below changes it, and needs no answer; a missing message becomes
    // empty text.
    core::PageDialog seen{core::PageDialog::Kind::alert, message != nullptr ? core::Text{message} : core::Text{}};
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            seen.kind = core::PageDialog::Kind::confirm;
            webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            // No text set: the page's prompt() gives null, as when cancelled.
            seen.kind = core::PageDialog::Kind::prompt;
            break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            seen.kind = core::PageDialog::Kind::beforeUnload;
            // Yes here, unlike confirm: a no would keep the old page and stop the move to the next
            // address.
            webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
            break;
    }
    return seen;
}

}  // namespace csrc::browser::webkit
