// SPDX-License-Identifier: MIT
#pragma once

// The engine library's C interface as far as the program uses it: every
// function is __cdecl and is resolved by name at run time. A view is an
// opaque pointer, a script value a 64-bit integer, text UTF-8 or UTF-16.

#include <windows.h>

#include <cstdint>

namespace csrc::browser::wke {

struct OpaqueView;
using EngineView = OpaqueView*;
using ScriptValue = std::int64_t;
using ExecState = void*;

// Views made with this type are child controls of the given parent window.
inline constexpr int childControlViewType = 2;

extern "C" {
using InitializeExFunction = void(__cdecl*)(const void* settings);
using CreateWebWindowFunction = EngineView(__cdecl*)(int type, HWND parent, int x, int y, int width, int height);
using ShowWindowFunction = void(__cdecl*)(EngineView view, bool show);
using DestroyWebWindowFunction = void(__cdecl*)(EngineView view);
using LoadUrlFunction = void(__cdecl*)(EngineView view, const char* url);
using LoadHtmlFunction = void(__cdecl*)(EngineView view, const char* html);
using IsLoadingCompletedFunction = bool(__cdecl*)(EngineView view);
using IsLoadingFailedFunction = bool(__cdecl*)(EngineView view);
using RunJsWFunction = ScriptValue(__cdecl*)(EngineView view, const wchar_t* script);
using GlobalExecFunction = ExecState(__cdecl*)(EngineView view);
using JsToStringFunction = const char*(__cdecl*)(ExecState state, ScriptValue value);
using SetNavigationToNewWindowEnableFunction = void(__cdecl*)(EngineView view, bool enable);
}

// What the library offers; a function it lacks stays null.
struct EngineFunctions {
    InitializeExFunction initializeEx = nullptr;
    CreateWebWindowFunction createWebWindow = nullptr;
    ShowWindowFunction showWindow = nullptr;
    DestroyWebWindowFunction destroyWebWindow = nullptr;
    LoadUrlFunction loadUrl = nullptr;
    LoadHtmlFunction loadHtml = nullptr;
    IsLoadingCompletedFunction isLoadingCompleted = nullptr;
    // Optional: a library without it is not reported as lacking a function.
    IsLoadingFailedFunction isLoadingFailed = nullptr;
    RunJsWFunction runJsW = nullptr;
    GlobalExecFunction globalExec = nullptr;
    JsToStringFunction jsToString = nullptr;
    SetNavigationToNewWindowEnableFunction setNavigationToNewWindowEnable = nullptr;
};

}  // namespace csrc::browser::wke
