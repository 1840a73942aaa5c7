// SPDX-License-Identifier: MIT
#include "monitor/page_reading.hpp"

#include <utility>

namespace csrc::monitor {

std::optional<std::string_view> PageReading::nextScript() const {
    if (answered_ == scripts_.size()) {
        return std::nullopt;
    }
    return scripts_[answered_];
}

void PageReading::answered(core::ScriptResult result) {
    if (answered_ == scripts_.size()) {
        return;
    }
    const bool pageAnswers = result.answered;
    answers_[answered_++] = std::move(result);
    // A page that let one script go unanswered has had its process ended
    // (that is how the runner frees the view): the rest would not answer.
    while (!pageAnswers && answered_ < scripts_.size()) {
        answers_[answered_++] = core::ScriptResult{{}, false};
    }
}

PageEvidence PageReading::evidence(core::PageLoadReport load, bool loadFinished, core::Text shownAddress) const {
    PageEvidence evidence;
    evidence.load = std::move(load);
    evidence.loadFinished = loadFinished;
    evidence.shownAddress = std::move(shownAddress);
    evidence.dateAnswer = answers_[0];
    evidence.surveyAnswer = answers_[1];
    return evidence;
}

}  // namespace csrc::monitor
