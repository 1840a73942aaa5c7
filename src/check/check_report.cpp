// SPDX-License-Identifier: MIT
#include "check/check_report.hpp"

#include <string>

#include "check/answer_text.hpp"
#include "core/user_texts.hpp"

namespace csrc::check {

namespace {

// Words the result of a check for its two readers: the notice takes the reason in the user's
// language, the log line the English one. The log texts flatten or shorten what comes from the
// page, so that one check stays on one line. Nothing is written or shown here; each function only
// builds and returns a text.
core::Text readerNote(DateReader reader) {
    switch (reader) {
        case DateReader::dateQuery:
            return " (from span.date)";
        case DateReader::table:
            return " (from the list's table)";
        case DateReader::spanList:
            return " (from the list's span.date)";
        case DateReader::none:
            break;
    }
    // No reader adds nothing, so the log line goes straight from the date to its verdict.
    return {};
}

}  // namespace

core::Text noticeText(const core::Text& region, const CheckOutcome& outcome) {
    core::Text text =
        region + core::Text{core::texts::noticeOpening} + outcome.reason + core::Text{core::texts::noticeClosing};
    // The hint goes on a line of its own, and only where a longer settle delay might have let the
    // list be read.
    if (outcome.listCameLate) {
        text += "\n" + core::Text{core::texts::slowListHint};
    }
    return text;
}

core::Text loggedAddress(const core::Text& shownAddress, const core::Text& requestedAddress) {
    // A view that shows no page has no address to log, so the one asked for stands in.
    return shownAddress.empty() ? requestedAddress : shownAddress;
}

core::Text checkLogLine(const core::Text& region, const core::Text& address, const CheckOutcome& outcome) {
    core::Text line = "check of " + onOneLine(region) + " at " + onOneLine(address) + ": ";
    switch (outcome.result) {
        case CheckResult::today:
            return line + "newest date " + outcome.newestDate + readerNote(outcome.reader) + ", today";
        case CheckResult::otherDay:
            return line + "newest date " + outcome.newestDate + readerNote(outcome.reader) + ", not today";
        case CheckResult::unreadable:
            break;
    }
    // The English reason can hold an engine's message or text from the page, so its line breaks
    // are turned into spaces here.
    return line + "no date read: " + onOneLine(outcome.reasonEnglish);
}

core::Text dialogsNote(const core::PageLoadReport& load) {
    // An empty note lets a caller append the result without a test; otherwise it starts with its
    // own semicolon.
    if (load.dialogsOpened == 0) {
        return {};
    }
    // Appended piece by piece: GCC 12 warns wrongly about overlapping copies
    // in a chain of "+" on a literal once it is inlined.
    core::Text note = "; the page's dialogs, answered with no one asked:";
    for (const core::PageDialog& dialog : load.dialogs) {
        // A dialog's message is the page's own text and may be long, so at most 40 characters of
        // it are logged.
        const core::Text message = quoted(dialog.message);
        switch (dialog.kind) {
            case core::PageDialog::Kind::alert:
                note.append(" alert \"").append(message).append("\" dismissed,");
                break;
            case core::PageDialog::Kind::confirm:
                note.append(" confirm \"").append(message).append("\" answered no,");
                break;
            case core::PageDialog::Kind::prompt:
                note.append(" prompt \"").append(message).append("\" answered with nothing,");
                break;
            case core::PageDialog::Kind::beforeUnload:
                note.append(" leaving the page confirmed,");
                break;
        }
    }
    // Each phrase ends in a comma, ready for the next one; the last comma is dropped.
    note.pop_back();
    // The count can exceed the dialogs kept: five opened with three kept ends in "and 2 more".
    if (load.dialogsOpened > load.dialogs.size()) {
        note.append(" and ").append(std::to_string(load.dialogsOpened - load.dialogs.size())).append(" more");
    }
    return note;
}

core::Text crashRecheckLogLine(const core::Text& region, const core::Text& address) {
    return "the page's process crashed during the check of " + region + "; checking " + address + " once more";
}

}  // namespace csrc::check
