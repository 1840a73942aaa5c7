// SPDX-License-Identifier: MIT
#pragma once

// How every check reads a list page once its settle wait is over, in the
// window and in the sweep alike: the date query, then the list survey, in
// this order; their answers and what the view then shows are the evidence
// that classifyCheck judges.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/browser_component.hpp"
#include "monitor/check_outcome.hpp"
#include "monitor/page_scripts.hpp"

namespace csrc::monitor {

class PageReading {
public:
    static constexpr std::size_t scriptCount = 2;

    // The script to run next; none once every one has answered.
    std::optional<std::string_view> nextScript() const;
    // The scripts still to run, the next one included.
    std::size_t scriptsLeft() const { return scripts_.size() - answered_; }

    // The answer to the script nextScript named. After an unanswered one
    // none is run: they count as unanswered too.
    void answered(core::ScriptResult result);

    // The evidence, with what the view showed once the scripts had answered.
    PageEvidence evidence(core::PageLoadReport load, bool loadFinished, core::Text shownAddress) const;

private:
    static constexpr std::array<std::string_view, scriptCount> scripts_{newestDateQuery, listSurveyScript};
    std::array<core::ScriptResult, scripts_.size()> answers_{};
    std::size_t answered_ = 0;
};

}  // namespace csrc::monitor
