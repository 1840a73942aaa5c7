// SPDX-License-Identifier: MIT
#pragma once

// What a check says of its outcome: the notice of a page it could not read,
// and the one English line each check writes on standard error.

#include "check/check_outcome.hpp"
#include "core/browser_component.hpp"
#include "core/text.hpp"

namespace csrc::check {

// The notice for an unreadable outcome, headed by the region.
core::Text noticeText(const core::Text& region, const CheckOutcome& outcome);

// The address a check's log line names: the page shown, after any redirect;
// with no page shown, the one asked for.
core::Text loggedAddress(const core::Text& shownAddress, const core::Text& requestedAddress);

// One English line (no line break) naming the region, the address and the
// outcome, and which reader found the date.
core::Text checkLogLine(const core::Text& region, const core::Text& address, const CheckOutcome& outcome);

// What a check's log line adds about the dialogs the page opened and how
// each was answered ("; the page's dialogs, answered with no one asked:
// alert "…" dismissed"); empty when it opened none.
core::Text dialogsNote(const core::PageLoadReport& load);

// The line before a check made once more after its page's process crashed
// (no line break).
core::Text crashRecheckLogLine(const core::Text& region, const core::Text& address);

}  // namespace csrc::check
