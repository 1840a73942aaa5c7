// SPDX-License-Identifier: MIT
#include "doubles/scripted_browser.hpp"

#include <algorithm>
#include <utility>

#include "check/page_scripts.hpp"
#include "doubles/plain_origin.hpp"

namespace csrc::testing {

namespace {

// Plays a browser control and its script runner over one virtual clock. Writing an address starts
// a load, the loading queries compare the clock with that start, and a script that is waited for
// moves the clock on before its result is returned. The runner holds no page state: it forwards to
// the browser's answer(), so it must not outlive the browser or the log. Address and load count
// choose the page on each call. A crash or an unanswered script marks the page until the next
// address is written, and a view handle of 0 means there is no view.
class ScriptedRunner final : public core::ScriptRunner {
public:
    ScriptedRunner(ScriptedBrowser& browser, EventLog& log) : browser_(browser), log_(log) {}
    ~ScriptedRunner() override { log_.add("released the script runner"); }

    core::ScriptResult runScript(core::ViewHandle view, const core::Text& code,
                                 std::chrono::milliseconds answerLimit) override {
        return browser_.answer(view, code, answerLimit);
    }

private:
    ScriptedBrowser& browser_;
    EventLog& log_;
};

}  // namespace

ScriptedBrowser::ScriptedBrowser(EventLog& log, std::function<std::uint64_t()> clock,
                                 std::function<void(std::uint64_t)> advance)
    : log_(log), clock_(std::move(clock)), advance_(std::move(advance)) {}

void ScriptedBrowser::setPage(const core::Text& address, ScriptedPage page) { pages_[address] = std::move(page); }

void ScriptedBrowser::create(const core::Text& initialAddress) {
    // Without a view or an address no load is counted or logged.
    if (viewHandle_ != 0 && !initialAddress.empty()) writeAddress(initialAddress);
}

void ScriptedBrowser::writeAddress(const core::Text& address) {
    log_.add("load " + address);
    address_ = address;
    ++loadsOf_[address];
    crashed_ = false;
    loadStartedAt_ = clock_();
    processEnded_ = false;
}

core::ViewHandle ScriptedBrowser::getViewHandle() const {
    // Marks the handle as fresh for one script run; answer() uses the mark up, so one query
    // followed by two runs counts the second as stale.
    handleFetched_ = true;
    return viewHandle_;
}

bool ScriptedBrowser::isLoadingCompleted() const {
    pollTimes_.push_back(clock_());
    // An ended process counts as completed even if the load had not finished, so a caller waiting
    // for completion does not wait on a page that is gone.
    return viewHandle_ != 0 && (processEnded_ || loaded());
}

core::Text ScriptedBrowser::currentAddress() const {
    if (viewHandle_ == 0 || crashed_ || processEnded_) return {};
    return currentPage().shownAt.value_or(address_);
}

std::int64_t ScriptedBrowser::sinceLoad() const {
    const std::optional<std::int32_t> takes = currentPage().loadMilliseconds;
    if (!takes) return -1;
    // Both times are made signed before subtracting, so that a running load gives a negative
    // number instead of wrapping: begun at 1000, taking 100, it gives -60 at 1040.
    return static_cast<std::int64_t>(clock_()) - static_cast<std::int64_t>(loadStartedAt_) - *takes;
}

core::PageLoadReport ScriptedBrowser::loadReport() const {
    if (viewHandle_ == 0) return {};
    core::PageLoadReport report = reportOf(currentPage(), sinceLoad());
    report.pageProcessCrashed = crashed_;
    return report;
}

std::optional<core::Origin> ScriptedBrowser::originOf(const core::Text& address) const { return plainOrigin(address); }

// Without a value this just reads the setting; with one it stores and logs it first. Without a
// view it answers false and leaves the stored setting alone.
bool ScriptedBrowser::setNewWindowNavigation(std::optional<bool> enable) {
    if (viewHandle_ == 0) return false;
    if (enable) {
        newWindowNavigation_ = *enable;
        log_.add(newWindowNavigation_ ? "new-window navigation on" : "new-window navigation off");
    }
    return newWindowNavigation_;
}

std::unique_ptr<core::ScriptRunner> ScriptedBrowser::createScriptRunner() {
    return std::make_unique<ScriptedRunner>(*this, log_);
}

const ScriptedPage& ScriptedBrowser::currentPage() const {
    const auto found = pages_.find(address_);
    // An address without a scripted page shows ScriptedPage's defaults, whatever its load count.
    if (found == pages_.end()) return defaultPage_;
    const auto loads = loadsOf_.find(address_);
    return onLoad(found->second, loads == loadsOf_.end() ? 0 : static_cast<std::size_t>(loads->second));
}

bool ScriptedBrowser::loaded() const {
    const std::optional<std::int32_t> takes = currentPage().loadMilliseconds;
    // The boundary counts as loaded: begun at 1000 and taking 100, the page is loaded from 1100
    // on.
    return takes && clock_() - loadStartedAt_ >= static_cast<std::uint64_t>(*takes);
}

core::ScriptResult ScriptedBrowser::answer(core::ViewHandle view, const core::Text& code,
                                           std::chrono::milliseconds limit) {
    if (!std::exchange(handleFetched_, false)) ++staleHandleRuns_;
    // A missing or foreign view gives an empty result before times, limits or log are touched; the
    // stale-handle count above has already been taken.
    if (view == 0 || view != viewHandle_) return {};
    scriptTimes_.push_back(clock_());
    scriptLimits_.push_back(limit);
    if (!loaded()) ++scriptRunsWhileLoading_;
    log_.add("script " +
             core::Text{code == check::listSurveyScript    ? "(list survey)"
                        : code == check::listPresenceProbe ? "(list look)"
                                                           : code} +
             " on " + address_);
    const ScriptedPage& page = currentPage();
    if (processEnded_) return {"Error: the page's process has ended"};
    const PageScript script = scriptOf(code);
    const bool answers = script == PageScript::cleanup ? page.answersCleanup : page.answersReading;
    const auto takes = std::chrono::milliseconds{page.answerMilliseconds};
    // An answer that takes exactly the limit still arrives: with a limit of 50 ms, 50 is answered,
    // while 51 uses up the 50 ms and ends the process.
    if (!answers || takes > limit) {
        advance_(static_cast<std::uint64_t>(limit.count()));
        processEnded_ = true;
        return {"Error: the page did not answer", false};
    }
    // Time moves before the answer is made, so the page is read as it stands at the end of the
    // wait: list data due 100 ms after the load is there for a script asked at 98 that takes 5.
    // FakeSweepPage reads it at the time of asking instead.
    advance_(static_cast<std::uint64_t>(takes.count()));
    if (script != PageScript::cleanup) {
        // With crashingLoads at 1, the first load crashes at its date query; writing the address
        // again clears the flag and raises the count to 2, so the query is then answered.
        if (script == PageScript::dateQuery && loadsOf_[address_] <= page.crashingLoads) crashed_ = true;
        if (crashed_) return {"Error: the page's process crashed"};
    }
    return {answerOf(page, code, listHasCome(page, sinceLoad()))};
}

}  // namespace csrc::testing
