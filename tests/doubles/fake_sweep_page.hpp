// SPDX-License-Identifier: MIT
#pragma once

// A sweep page over the scripted pages the window's tests use too. Every
// answer is made by the clock, never inside the call that asked for it, as
// the engine's are.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <vector>

#include "core/text.hpp"
#include "doubles/fake_sweep_clock.hpp"
#include "doubles/scripted_page.hpp"
#include "sweep/sweep_page.hpp"

namespace csrc::testing {

// What an address shows that a test leaves as it is: loaded after 300 ms,
// each script answered after 5 ms, its list dated on a day before the
// sweep's.
ScriptedPage ordinarySweepPage();

struct PageEvent {
    std::int64_t at;
    int page;
    core::Text what;         // "load <address>", "script <code>", "answer <code>", "finished <address>"
    std::int64_t limit = 0;  // a script's answer limit
};

class FakeSweepPage final : public sweep::SweepPage {
public:
    FakeSweepPage(int id, FakeSweepClock& clock, const std::map<core::Text, ScriptedPage>& pages,
                  std::vector<PageEvent>& events)
        : id_{id}, clock_{clock}, pages_{pages}, events_{events} {}

    void load(const core::Text& address, std::function<void()> finished) override;
    // Kept apart from the events, whose order the tests read by position.
    void prepareNextLoad() override { preparedAt_.push_back(clock_.now()); }
    core::PageLoadReport loadReport() const override;
    core::Text shownAddress() const override {
        return processEnded_ || crashed_ ? core::Text{} : current().shownAt.value_or(address_);
    }
    void runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                   std::function<void(core::ScriptResult)> answered) override;

    // When the sweep asked the page to prepare its next load.
    const std::vector<std::int64_t>& preparedAt() const { return preparedAt_; }

private:
    const ScriptedPage& current() const;
    // Milliseconds since the current page's load ended; negative while it loads.
    std::int64_t sinceLoad() const;
    // Waits out the limit unanswered, and ends the page's process as the engine's runner does.
    void leaveUnanswered(std::chrono::milliseconds limit, std::function<void(core::ScriptResult)> answered);

    const int id_;
    FakeSweepClock& clock_;
    const std::map<core::Text, ScriptedPage>& pages_;
    std::vector<PageEvent>& events_;
    core::Text address_;
    std::uint64_t loads_ = 0;  // a later load drops the earlier's finish
    std::int64_t loadStartedAt_ = 0;
    std::map<core::Text, std::size_t> loadsOf_;
    bool processEnded_ = false;
    bool crashed_ = false;
    std::vector<std::int64_t> preparedAt_;
};

}  // namespace csrc::testing
