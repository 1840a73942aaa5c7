// SPDX-License-Identifier: MIT
#include "sweep_webkit/decision_pages.hpp"

#include <string>
#include <utility>

#include "core/translation.hpp"
#include "desktop/display_loss.hpp"
#include "platform/posix/pdf_text.hpp"
#include "sweep/sweep_texts.hpp"
#include "sweep_webkit/engine_page.hpp"
#include "sweep_webkit/glib_clock.hpp"
#include "sweep_webkit/main_loop.hpp"
#include "sweep_webkit/terminal_output.hpp"

namespace csrc::sweep_webkit {

namespace {

// A decision that is only a PDF attachment on the site is read by pdftotext,
// which runs inside a turn of the main loop, for its bound at most.
details::AttachmentReading pdfReading(const core::Text& siteHost) {
    // One set of default limits serves twice: copied into the closure for the reader, and its
    // pdfBytes handed over as the attachment's size limit.
    const platform::posix::PdfTextLimits limits;
    return details::AttachmentReading{
        siteHost,
        [limits](std::string_view pdf) -> details::AttachmentText {
            // The reader answers with either the text or a failure; a failure becomes
            // AttachmentUnread with its reason, so it travels as a value and not as an exception.
            auto text = platform::posix::readPdfText(pdf, limits);
            if (auto* const failure = std::get_if<platform::posix::PdfTextFailure>(&text)) {
                return details::AttachmentUnread{std::move(failure->why)};
            }
            return std::move(std::get<core::Text>(text));
        },
        limits.pdfBytes};
}

}  // namespace

// Fields not set here keep DetailPace's defaults. The bound comes in seconds and is kept in
// milliseconds: 30 becomes 30000.
details::DetailPace detailPace(int loadBoundSeconds) {
    details::DetailPace pace;
#ifdef CSRC_DETAIL_SPACING_MILLISECONDS
    // Built for a site served on this machine, which need not be spared.
    pace.spacingMilliseconds = CSRC_DETAIL_SPACING_MILLISECONDS;
#endif
    pace.loadBoundMilliseconds = loadBoundSeconds * 1000;
    return pace;
}

void readDetailPages(std::vector<details::DetailTask> tasks, const details::DetailPace& pace,
                     const core::Text& siteHost, archive::Archive& archive, browser::webkit::WebKitComponent& component,
                     const ResourceFilter& filter, std::function<int()> displayLost) {
    // With nothing to read, no page is created and no loop is run.
    if (tasks.empty()) {
        return;
    }
    // Clock, loop and page are declared before the reading that refers to them, so they are
    // destroyed after it.
    GlibClock clock;
    const MainLoop loop = newMainLoop();
    EnginePage page{
        std::move(component.createOffscreenPages(1, [&filter](WebKitWebView* view) { filter.applyTo(view); }).front())};
    // The callback quitting the loop is what lets g_main_loop_run below return, so the outcomes
    // are looked at only after that.
    details::DetailReading reading{
        std::move(tasks), pace, page, clock, archive, [&] { g_main_loop_quit(loop.get()); }, pdfReading(siteHost)};
    // Kept as a named local so that it lives for as long as the loop runs.
    const desktop::DisplayLoss displayLoss{std::move(displayLost)};
    reading.start();
    g_main_loop_run(loop.get());
    // A page that was read and has no note prints nothing; a note on a read page means that its
    // attachment was not read.
    for (const details::DetailOutcome& outcome : reading.outcomes()) {
        if (!outcome.read) {
            sayOnStderr(core::filledIn(core::translated(sweep::texts::decisionNotRead),
                                       {{"address", outcome.address}, {"why", outcome.why}}));
        } else if (!outcome.note.empty()) {
            sayOnStderr(core::filledIn(core::translated(sweep::texts::decisionWithoutAttachment),
                                       {{"address", outcome.address}, {"why", outcome.note}}));
        }
    }
    if (reading.leftForLater() > 0) {
        sayOnStderr(core::filledIn(
            core::translated(sweep::texts::decisionsLeftForLater),
            {{"count", std::to_string(reading.leftForLater())}, {"bound", std::to_string(pace.readingsPerRun)}}));
    }
}

}  // namespace csrc::sweep_webkit
