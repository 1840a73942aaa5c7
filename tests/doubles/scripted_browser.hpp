// SPDX-License-Identifier: MIT
#pragma once

// A browser control and script runner over scripted pages: each page finishes
// loading a given time after its address is written and answers the clean-up
// statements and the date query as a real list page would. A script takes
// virtual time as the runner waits for it; one that is not answered within
// its limit ends the page's process, as the engine's runner does, so the
// view then shows no page and every later script fails at once.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/browser_component.hpp"
#include "doubles/event_log.hpp"
#include "doubles/scripted_page.hpp"

namespace csrc::testing {

class ScriptedBrowser final : public core::BrowserControl, public core::BrowserComponent {
public:
    // clock reads the virtual time; advance moves it on while a script runs.
    ScriptedBrowser(EventLog& log, std::function<std::uint64_t()> clock, std::function<void(std::uint64_t)> advance);

    void setPage(const core::Text& address, ScriptedPage page);
    void withoutView() { viewHandle_ = 0; }

    // The window layer makes and destroys the control with MainWindow.
    void create(const core::Text& initialAddress);
    void destroy() { viewHandle_ = 0; }

    // Script runs that were not preceded by their own view-handle query.
    int staleHandleRuns() const { return staleHandleRuns_; }
    int scriptRunsWhileLoading() const { return scriptRunsWhileLoading_; }
    // Virtual times of the loading-completed queries and of the script runs.
    const std::vector<std::uint64_t>& pollTimes() const { return pollTimes_; }
    const std::vector<std::uint64_t>& scriptTimes() const { return scriptTimes_; }
    // The answer limit each script run was given, in order.
    const std::vector<std::chrono::milliseconds>& scriptLimits() const { return scriptLimits_; }

    void writeAddress(const core::Text& address) override;
    core::ViewHandle getViewHandle() const override;
    bool isLoadingCompleted() const override;
    core::Text currentAddress() const override;
    core::PageLoadReport loadReport() const override;
    bool setNewWindowNavigation(std::optional<bool> enable) override;

    std::unique_ptr<core::ScriptRunner> createScriptRunner() override;
    // Reads "scheme://host[:port]" of the plain ASCII addresses the scenarios
    // use; the engine's real parser is tested on its own.
    std::optional<core::Origin> originOf(const core::Text& address) const override;

    core::ScriptResult answer(core::ViewHandle view, const core::Text& code, std::chrono::milliseconds limit);

private:
    const ScriptedPage& currentPage() const;
    bool loaded() const;
    // Milliseconds since the current page's load ended; negative while it loads.
    std::int64_t sinceLoad() const;

    EventLog& log_;
    std::function<std::uint64_t()> clock_;
    std::function<void(std::uint64_t)> advance_;
    std::map<core::Text, ScriptedPage> pages_;
    ScriptedPage defaultPage_;
    core::ViewHandle viewHandle_ = 7;
    core::Text address_;
    std::map<core::Text, int> loadsOf_;
    bool crashed_ = false;
    std::uint64_t loadStartedAt_ = 0;
    bool processEnded_ = false;  // a script went unanswered; the next address starts a new one
    bool newWindowNavigation_ = false;
    mutable bool handleFetched_ = false;
    int staleHandleRuns_ = 0;
    int scriptRunsWhileLoading_ = 0;
    mutable std::vector<std::uint64_t> pollTimes_;
    std::vector<std::uint64_t> scriptTimes_;
    std::vector<std::chrono::milliseconds> scriptLimits_;
};

}  // namespace csrc::testing
