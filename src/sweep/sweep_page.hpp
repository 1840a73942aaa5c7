// SPDX-License-Identifier: MIT
#pragma once

// What a sweep needs of one browser view and of the clock. Every answer comes
// later, from the event loop, never from inside the call that asked for it,
// so nothing the sweep does nests inside a wait.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/browser_component.hpp"
#include "core/text.hpp"

namespace csrc::sweep {

class SweepPage {
public:
    virtual ~SweepPage() = default;

    // Starts loading the address. `finished` is called once when the engine
    // has finished the page or given up on it; a later load replaces the
    // pending one, whose call is then never made.
    virtual void load(const core::Text& address, std::function<void()> finished) = 0;

    // Another load is coming soon, of this page or of another of the
    // sweep's: the page may make ready now what that load needs (the
    // engine's web process), while the page shown now stays.
    virtual void prepareNextLoad() = 0;

    // What the engine could tell of the page last loaded.
    virtual core::PageLoadReport loadReport() const = 0;

    // The address of the page shown now, after any redirect; empty when the
    // view shows no page.
    virtual core::Text shownAddress() const = 0;

    // Runs code in the page as the script runner does and hands over its
    // answer, once: the page's, or once the limit has passed, none
    // (answered false).
    virtual void runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                           std::function<void(core::ScriptResult)> answered) = 0;
};

class SweepClock {
public:
    virtual ~SweepClock() = default;
    // Calls `call` once, the given milliseconds from now (0 or less: soon).
    virtual void after(std::int32_t milliseconds, std::function<void()> call) = 0;
    // Seconds of a monotonic clock.
    virtual double seconds() const = 0;
    // The local time now, in ISO 8601 with the offset from UTC
    // ("2026-12-18T09:30:05+08:00").
    virtual core::Text localTimestamp() const = 0;
};

}  // namespace csrc::sweep
