// SPDX-License-Identifier: MIT
#pragma once

// What a check gathered of its page, and what that is held against.

#include <cstddef>

#include "check/site_address.hpp"
#include "core/browser_component.hpp"
#include "core/text.hpp"

namespace csrc::check {

// How the wait for the page's list ended.
struct ListWait {
    bool listShown = false;  // the list was there: an entry row or a date
    bool bounded = false;    // the loading bound ended it, the list not there
    // The page's data requests started when the wait ended: one started
    // after it came too late for the settle delay.
    std::size_t dataStartedAtEnd = 0;
};

// What a check gathered of the page once its reading scripts had answered.
struct PageEvidence {
    core::PageLoadReport load{};
    bool loadFinished = true;           // false when the loading bound ended the wait for the load
    core::Text shownAddress{};          // the page shown, after redirects; empty: the view shows none
    core::ScriptResult dateAnswer{};    // the date query's answer
    core::ScriptResult surveyAnswer{};  // the list survey's answer
    ListWait listWait{};
};

// What the evidence is held against.
struct CheckContext {
    core::Text todayText;
    core::Text siteHost;
    int loadBoundSeconds = 30;  // as the reason names it
    // The address written for the page: where it names a channelid, the page's
    // own channelid must be the same.
    core::Text requestedAddress;
    OriginReader originOf;
};

}  // namespace csrc::check
