// SPDX-License-Identifier: MIT
#pragma once

// What the Monitor needs of the browser component: the browser control
// 浏览器1 and the script runner 脚本执行器. No toolkit or engine type appears
// here, so the Monitor builds and is tested without either.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/text.hpp"

namespace csrc::core {

// The engine's handle of a live view; 0 while the control has none.
using ViewHandle = std::uint32_t;

// A dialog that a page's script opened. No one is asked: an alert is
// dismissed, a confirm answered no, a prompt with nothing, and a page that
// asks before it is left is left.
struct PageDialog {
    enum class Kind { alert, confirm, prompt, beforeUnload };
    Kind kind = Kind::alert;
    Text message;
};

// What the engine could tell of the page last written to the address.
struct PageLoadReport {
    enum class Failure { none, connection, certificate };
    // What became of a failed connection, as far as the engine says: the site's
    // name not found, the connection refused, no answer in time, the
    // connection reset or dropped, no route to the site, the proxy failing.
    // Unknown where the engine does not say, or says something else.
    enum class ConnectionFault { unknown, nameNotResolved, refused, timedOut, dropped, unreachable, proxy };
    Failure failure = Failure::none;
    ConnectionFault connectionFault = ConnectionFault::unknown;
    Text failureMessage{};  // the engine's own words for a connection failure
    int httpStatus = 0;     // status of the page's main resource; 0 when no response came
    // The engine's page process crashed after the write (not ended on
    // purpose): a fresh write starts a new one.
    bool pageProcessCrashed = false;
    // The page's dialogs, the first few of them, and how many it opened.
    std::vector<PageDialog> dialogs{};
    std::size_t dialogsOpened = 0;

    // The data the page's scripts asked of its own host (XHR and fetch, as
    // the list is asked of the site's list service), as far as the engine
    // tells: how many requests it started, how many have been answered (or
    // failed), and how many were answered as a site holding back requests
    // answers (403, 429, 503, a web page where JSON was asked for, an empty
    // body), with the first such answer in English.
    struct DataRequests {
        // The engine tells of the page's data requests at all; an engine that
        // cannot leaves every count at 0.
        bool observed = false;
        std::size_t started = 0;
        std::size_t answered = 0;
        std::size_t refused = 0;
        Text firstRefusal{};
        bool allAnswered() const { return answered >= started; }
    };
    DataRequests data{};

    static constexpr std::size_t dialogsKept = 3;
    void noteDialog(PageDialog dialog) {
        if (dialogsOpened++ < dialogsKept) {
            dialogs.push_back(std::move(dialog));
        }
    }
};

// Scheme, host (ASCII, punycode for an internationalised name, lower case)
// and effective port of an address.
struct Origin {
    Text scheme;
    Text host;
    int port = 0;
    bool operator==(const Origin&) const = default;
};

// A script's value as text. answered is false when the page gave no answer
// within the runner's bound; the text then only describes that.
struct ScriptResult {
    Text text;
    bool answered = true;
};

class BrowserControl {
public:
    virtual ~BrowserControl() = default;

    // A non-empty address starts loading that page; an empty one shows a
    // one-space blank page. Loading completes later.
    virtual void writeAddress(const Text& address) = 0;

    virtual ViewHandle getViewHandle() const = 0;

    // False with no view. After writeAddress it answers for the page written;
    // a page that failed to load has completed too.
    virtual bool isLoadingCompleted() const = 0;

    // The address of the page the control shows or is loading now, after any
    // redirect; empty with no view. An alert must rest on the site's own page.
    virtual Text currentAddress() const = 0;

    // What the engine told of the page last written; a fresh write starts a
    // fresh report. A component whose engine cannot tell a fact leaves it at
    // its default.
    virtual PageLoadReport loadReport() const = 0;

    // Stores a given flag and applies it to the view; returns the stored flag.
    // With no view: changes nothing and returns false.
    virtual bool setNewWindowNavigation(std::optional<bool> enable) = 0;
};

class ScriptRunner {
public:
    virtual ~ScriptRunner() = default;

    // Runs code in the page of the view as
    // "try {  return {code};} catch (error) {  return error.toString();}"
    // and returns the value turned into text by the page's own string
    // conversion. Synchronous: returns when the engine has answered or the
    // answer limit has passed (answered false). An engine that runs scripts
    // to their end before it returns cannot keep to the limit.
    virtual ScriptResult runScript(ViewHandle view, const Text& code, std::chrono::milliseconds answerLimit) = 0;
};

// The browser component as the Monitor sees it: it makes the one script
// runner of the program (null if it cannot be made).
class BrowserComponent {
public:
    virtual ~BrowserComponent() = default;
    virtual std::unique_ptr<ScriptRunner> createScriptRunner() = 0;

    // The origin of an address as the engine's own URL parser reads it;
    // none for an address without a host or one it cannot parse.
    virtual std::optional<Origin> originOf(const Text& address) const = 0;
};

}  // namespace csrc::core
