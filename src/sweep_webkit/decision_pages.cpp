// SPDX-License-Identifier: MIT
#include "sweep_webkit/decision_pages.hpp"

#include <string>
#include <utility>

#include "core/translation.hpp"
#include "desktop/display_loss.hpp"
#include "sweep/sweep_texts.hpp"
#include "sweep_webkit/engine_page.hpp"
#include "sweep_webkit/glib_clock.hpp"
#include "sweep_webkit/main_loop.hpp"
#include "sweep_webkit/terminal_output.hpp"

namespace csrc::sweep_webkit {

details::DetailPace detailPace(int loadBoundSeconds) {
    details::DetailPace pace;
#ifdef CSRC_DETAIL_SPACING_MILLISECONDS
    // Built for a site served on this machine, which need not be spared.
    pace.spacingMilliseconds = CSRC_DETAIL_SPACING_MILLISECONDS;
#endif
    pace.loadBoundMilliseconds = loadBoundSeconds * 1000;
    return pace;
}

void readDetailPages(std::vector<details::DetailTask> tasks, const details::DetailPace& pace, archive::Archive& archive,
                     browser::webkit::WebKitComponent& component, const ResourceFilter& filter,
                     std::function<int()> displayLost) {
    if (tasks.empty()) {
        return;
    }
    GlibClock clock;
    const MainLoop loop = newMainLoop();
    EnginePage page{
        std::move(component.createOffscreenPages(1, [&filter](WebKitWebView* view) { filter.applyTo(view); }).front())};
    details::DetailReading reading{std::move(tasks), pace, page, clock, archive, [&] { g_main_loop_quit(loop.get()); }};
    const desktop::DisplayLoss displayLoss{std::move(displayLost)};
    reading.start();
    g_main_loop_run(loop.get());
    for (const details::DetailOutcome& outcome : reading.outcomes()) {
        if (!outcome.read) {
            sayOnStderr(core::filledIn(core::translated(sweep::texts::decisionNotRead),
                                       {{"address", outcome.address}, {"why", outcome.why}}));
        }
    }
    if (reading.leftForLater() > 0) {
        sayOnStderr(core::filledIn(
            core::translated(sweep::texts::decisionsLeftForLater),
            {{"count", std::to_string(reading.leftForLater())}, {"bound", std::to_string(pace.readingsPerRun)}}));
    }
}

}  // namespace csrc::sweep_webkit
