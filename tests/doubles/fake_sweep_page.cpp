// SPDX-License-Identifier: MIT
#include "doubles/fake_sweep_page.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "check/page_scripts.hpp"

namespace csrc::testing {

// Plays the sweep's page in virtual time. A load notes its address and start, counts itself and
// schedules its finish; a script run logs an event, picks an outcome from the page's state and
// schedules the answer on the shared clock. The address and its load count choose the scripted
// page afresh on each call, so a load has to come before the scripts meant for it. A crash or an
// ended process makes later scripts fail until the next load clears both.
ScriptedPage ordinarySweepPage() {
    return {.loadMilliseconds = 300, .firstDate = core::Text{"2023-11-20"}, .answerMilliseconds = 5};
}

const ScriptedPage& FakeSweepPage::current() const {
    static const ScriptedPage ordinary = ordinarySweepPage();
    const auto found = pages_.find(address_);
    if (found == pages_.end()) {
        return ordinary;
    }
    const auto loads = loadsOf_.find(address_);
    // A count of 0 or 1 gives the page itself. With two laterLoads, load 2 shows the first of them
    // and loads 3, 4 and on show the second.
    return onLoad(found->second, loads == loadsOf_.end() ? 0 : loads->second);
}

void FakeSweepPage::load(const core::Text& address, std::function<void()> finished) {
    address_ = address;
    // Counted before current() is asked below, so that this load's own number picks the page and
    // its load time.
    ++loadsOf_[address];
    processEnded_ = false;
    crashed_ = false;
    const std::uint64_t load = ++loads_;
    loadStartedAt_ = clock_.now();
    events_.push_back({clock_.now(), id_, "load " + address});
    if (const std::optional<std::int32_t> delay = current().loadMilliseconds) {
        clock_.after(*delay, [this, load, address, finished = std::move(finished)] {
            if (load == loads_) {
                events_.push_back({clock_.now(), id_, "finished " + address});
                finished();
            }
        });
    }
}

void FakeSweepPage::leaveUnanswered(std::chrono::milliseconds limit, std::function<void(core::ScriptResult)> answered) {
    clock_.after(static_cast<std::int32_t>(limit.count()), [this, answered = std::move(answered)] {
        processEnded_ = true;
        answered({"Error: no answer", false});
    });
}

std::int64_t FakeSweepPage::sinceLoad() const {
    const std::optional<std::int32_t> takes = current().loadMilliseconds;
    // A load of 300 ms begun at 1000 gives -100 at 1200 and 0 at 1300. A load that never finishes
    // stays at -1, which reportOf takes as still loading.
    return takes ? clock_.now() - loadStartedAt_ - *takes : -1;
}

core::PageLoadReport FakeSweepPage::loadReport() const {
    core::PageLoadReport report = reportOf(current(), sinceLoad());
    report.pageProcessCrashed = crashed_;
    return report;
}

void FakeSweepPage::runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                              std::function<void(core::ScriptResult)> answered) {
    events_.push_back({clock_.now(), id_,
                       "script " + core::Text{code == check::listSurveyScript    ? "(list survey)"
                                              : code == check::listPresenceProbe ? "(list look)"
                                                                                 : code},
                       answerLimit.count()});
    const ScriptedPage& page = current();
    const PageScript script = scriptOf(code);
    // With crashingLoads at 2, the date query crashes loads 1 and 2 and is answered on load 3. The
    // query that sets the flag gets the crash answer just below.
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
        clock_.after(0, [answered = std::move(answered)] { answered({"Error: the page's process has ended", true}); });
        return;
    }
    if (!(script == PageScript::cleanup ? page.answersCleanup : page.answersReading)) {
        leaveUnanswered(answerLimit, std::move(answered));
        return;
    }
    // The text is made when the script is asked, not when it is answered: with list data due 100
    // ms after the load, a script asked at 98 and answered at 103 still tells of the empty list.
    clock_.after(page.answerMilliseconds, [this, script, text = answerOf(page, code, listHasCome(page, sinceLoad())),
                                           answered = std::move(answered)] {
        if (script == PageScript::dateQuery) {
            events_.push_back({clock_.now(), id_, "answer " + text});
        }
        answered({text, true});
    });
}

}  // namespace csrc::testing
