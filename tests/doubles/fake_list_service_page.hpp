// SPDX-License-Identifier: MIT
#pragma once

// A sweep page whose list pages answer the backfill's request script as the
// site's list service would, from a list of entries a test sets per page
// address: 20 a page, newest first, each with a link relative to the site's
// root, a date a day apart, a 文号, a record id and the decision's text a
// test gives it. A test makes the service refuse the next requests of a page
// in the ways a site holding back requests does. Loads and answers come from
// the clock, never inside the call.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "core/text.hpp"
#include "doubles/fake_sweep_clock.hpp"
#include "sweep/sweep_page.hpp"

namespace csrc::testing {

// How one request is answered instead of with its page of the list.
enum class ServiceRefusal { http403, http429, http503, webPage, truncated, zeroTotal, emptyBody, unanswered };

struct FakeList {
    int entries = 45;
    core::Text newest = "2024-06-30";  // the first entry's date; each next one a day older
    int loadStatus = 200;              // of the list page itself
    bool namesChannel = true;          // the page has its channel to ask
    // By page number, the refusals its next requests meet, in turn.
    std::map<std::int64_t, std::deque<ServiceRefusal>> refusals{};
    // By the entry's place in the list (0: the newest), the `content` its row carries.
    std::map<int, core::Text> contents{};
};

struct ServiceEvent {
    std::int64_t at;       // on the clock, ms
    core::Text address;    // the list page's
    std::int64_t page;     // 0 for the load of the list page
    bool refused = false;  // the request met a refusal
};

class FakeListServicePage final : public sweep::SweepPage {
public:
    FakeListServicePage(FakeSweepClock& clock, std::map<core::Text, FakeList>& lists, std::vector<ServiceEvent>& events)
        : clock_{clock}, lists_{lists}, events_{events} {}

    void load(const core::Text& address, std::function<void()> finished) override;
    // A backfill loads one page at a time and has no next load to prepare.
    void prepareNextLoad() override {}
    core::PageLoadReport loadReport() const override;
    core::Text shownAddress() const override { return address_; }
    void runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                   std::function<void(core::ScriptResult)> answered) override;

    // The list service's body for a page of the list, as the site answers it.
    static core::Text listBody(const FakeList& list, std::int64_t page);

private:
    FakeSweepClock& clock_;
    std::map<core::Text, FakeList>& lists_;
    std::vector<ServiceEvent>& events_;
    core::Text address_;
    std::uint64_t loads_ = 0;
    bool alive_ = false;  // the page's process answers scripts
};

}  // namespace csrc::testing
