#pragma once

// What the Monitor needs of the browser component: the browser control
// 浏览器1 and the script runner 脚本执行器. No toolkit or engine type appears
// here, so the Monitor builds and is tested without either.

#include <cstdint>
#include <memory>
#include <optional>

#include "core/text.hpp"

namespace csrc::browser {

// The engine's handle of a live view; 0 while the control has none.
using ViewHandle = std::uint32_t;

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
    // conversion. Synchronous: returns only when the engine has answered.
    virtual Text runScript(ViewHandle view, const Text& code) = 0;
};

// The browser component as the Monitor sees it: it makes the one script
// runner of the program (null if it cannot be made).
class BrowserComponent {
public:
    virtual ~BrowserComponent() = default;
    virtual std::unique_ptr<ScriptRunner> createScriptRunner() = 0;
};

}  // namespace csrc::browser
