// SPDX-License-Identifier: MIT
#pragma once

// The steps of one check and their limits, for the window and the sweep
// alike: wait for the page's load within the loading bound, run the clean-up
// statements, wait for the list, wait the settle delay, run the reading
// scripts (the date query, then the list survey), and judge what they gave.
// The list is there when it holds an entry row or a date, or else when
// every data request the page started has been answered and no other has
// followed for a while: a list service slower than the settle delay is
// waited for, within the loading bound, and a request that never ends (a
// visit counter) holds no list that is shown already. A page that asked for
// no data is read as before, the settle delay after its load. A first attempt whose
// page's process crashed is made once more: the engine's process can crash
// under an accessibility client (a screen reader) that reads a page while it
// changes, and a check made afresh runs in a new process.
//
// The sequence decides what comes next and how long it may take; the caller
// carries each step out its own way (the window synchronously, nesting
// handlers inside its waits; the sweep from the engine's callbacks) and
// reports back what came of it. Times are milliseconds since the check
// began: the window counts them on its tick count, the sweep on its clock.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "check/check_deadline.hpp"
#include "check/check_outcome.hpp"
#include "check/page_evidence.hpp"
#include "check/page_scripts.hpp"
#include "core/browser_component.hpp"
#include "core/text.hpp"

namespace csrc::check {

struct CheckStep {
    enum class Kind {
        awaitLoad,  // until the load has ended, or `milliseconds` since the check began (the loading bound)
        runScript,  // `script` in the page, answered within `answerLimit`
        wait,  // `milliseconds` (the settle delay, or a pause between looks at the list), as the window's wait lasts it
        judge,  // the scripts have answered: judge what the page gave
    };
    Kind kind = Kind::awaitLoad;
    std::string_view script{};
    std::chrono::milliseconds answerLimit{};
    std::int64_t milliseconds = 0;
};

// What a check came to.
struct CheckVerdict {
    PageEvidence evidence;
    CheckOutcome outcome;
    // A first attempt whose page's process crashed: the page asked for is to
    // be loaded and checked afresh, and this outcome is not told.
    bool onceMore = false;
};

class CheckSequence {
public:
    enum class Attempt { first, onceMore };

    // The reading scripts, in the order they run.
    static constexpr std::array<std::string_view, 2> readingScripts{newestDateQuery, listSurveyScript};

    explicit CheckSequence(const CheckDeadline& deadline, Attempt attempt = Attempt::first)
        : deadline_{deadline}, attempt_{attempt} {}

    // How often the list is looked for while a data request of the page is
    // unanswered, so that the settle delay starts soon after the list's data.
    static constexpr std::int32_t listLookMilliseconds = 50;
    // How long every data request must stay answered, and no other start,
    // before a list that shows no entry is taken as the page leaves it: a
    // script may ask for more once an answer has come.
    static constexpr std::int32_t listQuietMilliseconds = 200;

    // The step to carry out now. settleMilliseconds is the settle delay as
    // the check reads it at this moment; a statement's limit leaves room for
    // the settle wait still to come. data is what the engine tells now of
    // the page's data requests.
    CheckStep next(std::int64_t elapsedMilliseconds, std::int32_t settleMilliseconds,
                   const core::PageLoadReport::DataRequests& data);

    // After awaitLoad: whether the load ended (false: the bound ended the wait).
    void loadEnded(bool finished);
    // After runScript. Once a reading script has gone unanswered, the page's
    // process has been ended (that is how a runner frees the view), so the
    // reading scripts after it count as unanswered too and are not run.
    void answered(core::ScriptResult result);
    // After wait.
    void waited();

    // After judge: the evidence with what the engine then told of the page.
    CheckVerdict judge(core::PageLoadReport load, core::Text shownAddress, const CheckContext& context) const;

private:
    enum class Phase { loading, cleanup, awaitingList, pausing, settling, reading, judging };

    // Ends the wait for the list and goes on to the settle delay.
    void listWaitEnds(const core::PageLoadReport::DataRequests& data);

    const CheckDeadline& deadline_;
    const Attempt attempt_;
    Phase phase_ = Phase::loading;
    bool loadFinished_ = false;
    ListWait listWait_{};
    // What the last look at the list found; whether it has just been
    // answered (a pause comes next) or went unanswered; how many data
    // requests had started when it was taken (none before the first look).
    core::Text listLook_;
    bool lookAnswered_ = false;
    bool lookUnanswered_ = false;
    // The pause after the last look waited for the quiet: every data request
    // had been answered when the look was taken.
    bool quietPause_ = false;
    std::optional<std::size_t> startedAtLook_;
    std::size_t statement_ = 0;  // the clean-up statement or reading script next
    std::array<core::ScriptResult, readingScripts.size()> answers_{};
};

// The statements and scripts of one check.
inline constexpr std::size_t scriptsPerCheck = pageCleanupScripts.size() + CheckSequence::readingScripts.size();

}  // namespace csrc::check
