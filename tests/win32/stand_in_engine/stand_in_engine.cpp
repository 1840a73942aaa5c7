// SPDX-License-Identifier: MIT
// A node.dll of the tests' own: the engine functions the program resolves,
// over a small scripted model of the site instead of a real engine. It is
// built for the tests only and never installed or packaged.

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "page_model.hpp"
#include "page_scripts.hpp"
#include "record_log.hpp"
#include "stand_in_view.hpp"
#include "wide.hpp"

namespace stand_in {

namespace {

// The C interface carries no context but the view, so the engine's state is
// one object for the library.
struct Engine {
    PageModel model = loadPageModel();
    RecordLog log{model.logPath};
    std::vector<std::unique_ptr<StandInView>> views;

    StandInView* find(void* handle) {
        const auto found = std::ranges::find_if(views, [handle](const auto& v) { return v.get() == handle; });
        return found == views.end() ? nullptr : found->get();
    }
};

Engine& engine() {
    static Engine instance;
    return instance;
}

}  // namespace

}  // namespace stand_in

using stand_in::engine;

// Exported by the .def file alone, so that a build can leave one out.
extern "C" {

void __cdecl wkeInitializeEx(const void* settings) {
    engine().log.record("initialize", settings == nullptr ? "defaults" : "settings");
}

void* __cdecl wkeCreateWebWindow(int type, HWND parent, int x, int y, int width, int height) {
    engine().log.record("create", std::to_string(type) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                                      std::to_string(width) + " " + std::to_string(height));
    auto view = std::make_unique<stand_in::StandInView>(engine().log, parent, x, y, width, height);
    if (view->window() == nullptr) return nullptr;
    engine().views.push_back(std::move(view));
    return engine().views.back().get();
}

void __cdecl wkeShowWindow(void* handle, bool show) {
    if (stand_in::StandInView* const view = engine().find(handle)) {
        engine().log.record("show", show ? "1" : "0");
        ShowWindow(view->window(), show ? SW_SHOWNA : SW_HIDE);
    }
}

void __cdecl wkeDestroyWebWindow(void* handle) {
    engine().log.record("destroy");
    std::erase_if(engine().views, [handle](const auto& v) { return v.get() == handle; });
}

void __cdecl wkeLoadURL(void* handle, const char* url) {
    if (stand_in::StandInView* const view = engine().find(handle)) {
        const std::string address = url != nullptr ? url : "";
        engine().log.record("load", address);
        view->load(address, engine().model.pageFor(address));
    }
}

void __cdecl wkeLoadHTML(void* handle, const char* html) {
    if (stand_in::StandInView* const view = engine().find(handle)) {
        engine().log.record("html", std::string{"["} + (html != nullptr ? html : "") + "]");
        view->load("", stand_in::ModelPage{});
    }
}

bool __cdecl wkeIsLoadingCompleted(void* handle) {
    stand_in::StandInView* const view = engine().find(handle);
    return view != nullptr && view->loadingCompleted();
}

bool __cdecl wkeIsLoadingFailed(void* handle) {
    stand_in::StandInView* const view = engine().find(handle);
    return view != nullptr && view->loadingCompleted() && view->loadFails();
}

long long __cdecl wkeRunJSW(void* handle, const wchar_t* script) {
    stand_in::StandInView* const view = engine().find(handle);
    if (view == nullptr) return 0;
    const stand_in::ScriptAnswer answer =
        stand_in::answerScript(stand_in::toUtf8(script != nullptr ? script : L""), view->firstDate());
    engine().log.record("script", answer.code);
    return view->keep(answer.value);
}

void* __cdecl wkeGlobalExec(void* handle) { return engine().find(handle); }

const char* __cdecl jsToString(void* state, long long value) {
    const stand_in::StandInView* const view = engine().find(state);
    return view != nullptr ? view->text(value) : "undefined";
}

void __cdecl wkeSetNavigationToNewWindowEnable(void* handle, bool enable) {
    if (engine().find(handle) != nullptr) engine().log.record("navigation", enable ? "1" : "0");
}

}  // extern "C"
