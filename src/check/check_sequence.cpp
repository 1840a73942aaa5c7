// SPDX-License-Identifier: MIT
#include "check/check_sequence.hpp"

#include <utility>

namespace csrc::check {

// Drives one check as a state machine: next names the step for the present phase, and the caller's
// report through loadEnded, answered or waited moves the phase on, from loading through clean-up,
// list wait, settling and reading to judging. A report that does not fit the present phase changes
// nothing. The list wait is ended by next itself, from the request counts it is handed, and the
// same call then goes on to give the settle step. The reading answers gather in answers_, from
// which judge builds the verdict without changing the sequence.
CheckStep CheckSequence::next(std::int64_t elapsedMilliseconds, std::int32_t settleMilliseconds,
                              const core::PageLoadReport::DataRequests& data) {
    // The count kept here is what the quiet test later compares with. The limit is shared among
    // three statements: this look and the two reading scripts.
    const auto look = [&] {
        startedAtLook_ = data.started;
        return CheckStep{
            CheckStep::Kind::runScript, listPresenceProbe,
            deadline_.nextStatementLimit(elapsedMilliseconds, readingScripts.size() + 1, settleMilliseconds)};
    };
    if (phase_ == Phase::awaitingList) {
        // With no data request started, the wait ends before a first look, so listShown is false
        // whatever the page holds.
        if (data.started == 0 || listLook_ == "list" || lookUnanswered_) {
            listWait_.listShown = listLook_ == "list";
            listWaitEnds(data);
        } else if (lookAnswered_) {
            // A pause before the next look: a short one while data is still
            // to come, the quiet's once it has all come.
            phase_ = Phase::pausing;
            quietPause_ = data.allAnswered();
            return {CheckStep::Kind::wait, {}, {}, quietPause_ ? listQuietMilliseconds : listLookMilliseconds};
        } else if (quietPause_ && startedAtLook_ && data.allAnswered() && data.started == *startedAtLook_) {
            // The quiet has held: all requests were answered at the look and are now, and none has
            // started between. Had 5 started at the look and 6 by now, this branch would be passed
            // over.
            listWaitEnds(data);
        } else if (deadline_.loadBoundPassed(elapsedMilliseconds)) {
            // Tested after the list and the quiet, so a list found by the last look counts as
            // shown even past the bound.
            listWait_.bounded = true;
            listWaitEnds(data);
        } else {
            return look();
        }
    }
    switch (phase_) {
        case Phase::loading:
            return {CheckStep::Kind::awaitLoad, {}, {}, deadline_.loadBound()};
        case Phase::cleanup:
            // Counts this statement, the clean-up still to run and the reading scripts: 7 - 0 + 2
            // = 9 at the first, 7 - 6 + 2 = 3 at the last.
            return {CheckStep::Kind::runScript, pageCleanupScripts[statement_],
                    deadline_.nextStatementLimit(elapsedMilliseconds,
                                                 pageCleanupScripts.size() - statement_ + readingScripts.size(),
                                                 settleMilliseconds)};
        case Phase::awaitingList:
        case Phase::pausing:
            return {CheckStep::Kind::wait, {}, {}, quietPause_ ? listQuietMilliseconds : listLookMilliseconds};
        case Phase::settling:
            return {CheckStep::Kind::wait, {}, {}, settleMilliseconds};
        case Phase::reading:
            return {CheckStep::Kind::runScript, readingScripts[statement_],
                    deadline_.nextStatementLimit(elapsedMilliseconds, readingScripts.size() - statement_, 0)};
        case Phase::judging:
            break;
    }
    return {CheckStep::Kind::judge};
}

void CheckSequence::loadEnded(bool finished) {
    if (phase_ == Phase::loading) {
        // A load cut off by the bound takes the same steps as a finished one; this flag carries
        // the difference to judge.
        loadFinished_ = finished;
        phase_ = Phase::cleanup;
        statement_ = 0;
    }
}

void CheckSequence::listWaitEnds(const core::PageLoadReport::DataRequests& data) {
    listWait_.dataStartedAtEnd = data.started;
    phase_ = Phase::settling;
}

void CheckSequence::answered(core::ScriptResult result) {
    if (phase_ == Phase::cleanup) {
        // A failing statement only answers its error text; the rest still run.
        if (++statement_ == pageCleanupScripts.size()) {
            phase_ = Phase::awaitingList;
        }
        return;
    }
    if (phase_ == Phase::awaitingList) {
        // An unanswered look has ended the page's process: nothing more will
        // come, and the reading tells what became of the page.
        lookUnanswered_ = !result.answered;
        lookAnswered_ = result.answered;
        listLook_ = std::move(result.text);
        return;
    }
    if (phase_ != Phase::reading) {
        return;
    }
    const bool pageAnswers = result.answered;
    answers_[statement_++] = std::move(result);
    // If the date query goes unanswered, statement_ is 1 here and the loop fills answers_[1] as
    // unanswered, which brings it to 2 and so to judging.
    while (!pageAnswers && statement_ < readingScripts.size()) {
        answers_[statement_++] = core::ScriptResult{{}, false};
    }
    if (statement_ == readingScripts.size()) {
        phase_ = Phase::judging;
    }
}

void CheckSequence::waited() {
    if (phase_ == Phase::pausing) {
        phase_ = Phase::awaitingList;
        // While this stayed set, next would give another pause instead of testing the quiet or
        // looking again.
        lookAnswered_ = false;
        return;
    }
    if (phase_ == Phase::settling) {
        phase_ = Phase::reading;
        // The clean-up left this at 7, past the end of readingScripts, so it must start again
        // before the first reading step.
        statement_ = 0;
    }
}

CheckVerdict CheckSequence::judge(core::PageLoadReport load, core::Text shownAddress,
                                  const CheckContext& context) const {
    CheckVerdict verdict;
    verdict.evidence.load = std::move(load);
    verdict.evidence.loadFinished = loadFinished_;
    verdict.evidence.shownAddress = std::move(shownAddress);
    // The indexes follow the order of readingScripts; a change there must be made here too.
    verdict.evidence.dateAnswer = answers_[0];
    verdict.evidence.surveyAnswer = answers_[1];
    verdict.evidence.listWait = listWait_;
    verdict.outcome = classifyCheck(verdict.evidence, context);
    // A crash after which the outcome could still be read is not repeated, and a second attempt
    // never asks for a third.
    verdict.onceMore = attempt_ == Attempt::first && verdict.outcome.result == CheckResult::unreadable &&
                       verdict.evidence.load.pageProcessCrashed;
    return verdict;
}

}  // namespace csrc::check
