// SPDX-License-Identifier: MIT
#include "fake_page.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "monitor/page_scripts.hpp"

namespace csrc::testing {

// A negative delay counts as zero. The rising number tells apart calls that are due at the same
// moment.
void FakeClock::after(std::int32_t milliseconds, std::function<void()> call) {
    due_.push(Due{now_ + std::max<std::int32_t>(milliseconds, 0), order_++, std::move(call)});
}

// Jumps from one due call to the next without waiting. Calls added by a call run too if they fall
// within the limit; later ones stay queued, and the time stays at the last call made.
void FakeClock::run(std::int64_t limitMilliseconds) {
    while (!due_.empty() && due_.top().at <= limitMilliseconds) {
        Due next = due_.top();
        // The entry is copied out and removed before it is called, because the call may itself add
        // to the queue.
        due_.pop();
        now_ = next.at;
        next.call();
    }
}

ScriptedPage ordinarySweepPage() {
    return {.loadMilliseconds = 300, .firstDate = core::Text{"2023-11-20"}, .answerMilliseconds = 5};
}

const ScriptedPage& FakePage::current() const {
    // Static because a reference to it is returned, for any address that has no script of its own.
    static const ScriptedPage ordinary = ordinarySweepPage();
    const auto found = pages_.find(address_);
    if (found == pages_.end()) {
        return ordinary;
    }
    const auto loads = loadsOf_.find(address_);
    return onLoad(found->second, loads == loadsOf_.end() ? 0 : loads->second);
}

void FakePage::load(const core::Text& address, std::function<void()> finished) {
    address_ = address;
    // Counted before current() is asked below, so the first load of an address is number 1.
    ++loadsOf_[address];
    processEnded_ = false;
    crashed_ = false;
    const std::uint64_t load = ++loads_;
    events_.push_back({clock_.now(), id_, "load " + address});
    if (const std::optional<std::int32_t> delay = current().loadMilliseconds) {
        clock_.after(*delay, [this, load, address, finished = std::move(finished)] {
            // A newer load has raised loads_ in the meantime, so the end of the one it replaced is
            // dropped. A page with no load time never finishes at all.
            if (load == loads_) {
                events_.push_back({clock_.now(), id_, "finished " + address});
                finished();
            }
        });
    }
}

core::Text FakeClock::localTimestamp() const {
    // The clock's zero is 09:30:00, so 2000 ms give 09:30:02. The date is fixed, however far the
    // clock runs.
    const std::int64_t seconds = 9 * 3600 + 30 * 60 + now_ / 1000;
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "2026-12-18T%02d:%02d:%02d+08:00", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text.data();
}

// Lets the whole limit pass, then reports the failure and marks the process as ended; scripts
// after that get an error until the next load.
void FakePage::leaveUnanswered(std::chrono::milliseconds limit, std::function<void(core::ScriptResult)> answered) {
    clock_.after(static_cast<std::int32_t>(limit.count()), [this, answered = std::move(answered)] {
        processEnded_ = true;
        answered({"Error: no answer", false});
    });
}

core::PageLoadReport FakePage::loadReport() const {
    core::PageLoadReport report = current().report;
    report.pageProcessCrashed = crashed_;
    return report;
}

void FakePage::runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                         std::function<void(core::ScriptResult)> answered) {
    events_.push_back({clock_.now(), id_,
                       "script " + core::Text{code == monitor::listSurveyScript ? "(list survey)" : code},
                       answerLimit.count()});
    const ScriptedPage& page = current();
    const PageScript script = scriptOf(code);
    // With crashingLoads at 1, the date query crashes the page on the first load and works on the
    // second.
    if (script == PageScript::dateQuery && static_cast<int>(loadsOf_[address_]) <= page.crashingLoads) {
        crashed_ = true;
    }
    if (crashed_) {
        clock_.after(page.answerMilliseconds, [answered = std::move(answered)] {
            answered({"Error: the page's process crashed", true});
        });
        return;
    }
    if (processEnded_) {
        // Even with no delay the answer goes through the clock, so the callback never runs inside
        // runScript itself.
        clock_.after(0, [answered = std::move(answered)] { answered({"Error: the page's process has ended", true}); });
        return;
    }
    if (!(script == PageScript::cleanup ? page.answersCleanup : page.answersReading)) {
        leaveUnanswered(answerLimit, std::move(answered));
        return;
    }
    clock_.after(page.answerMilliseconds,
                 [this, script, text = answerOf(page, code, address_), answered = std::move(answered)] {
                     if (script == PageScript::dateQuery) {
                         events_.push_back({clock_.now(), id_, "answer " + text});
                     }
                     answered({text, true});
                 });
}

}  // namespace csrc::testing
