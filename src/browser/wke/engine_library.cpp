// SPDX-License-Identifier: MIT
#include "browser/wke/engine_library.hpp"

#include "core/user_texts.hpp"
#include "platform/win32/wide_text.hpp"

namespace csrc::browser::wke {

namespace {

// GetProcAddress gives a generic function pointer; going through void(*)()
// is the conversion the compiler accepts between function pointer types.
template <typename Function>
void resolve(HMODULE module, const char* name, Function& slot, const EngineLibrary::Report& report) {
    const FARPROC address = GetProcAddress(module, name);
    if (address == nullptr) {
        // Each missing function makes its own report, and its slot stays null, so callers must
        // test it before a call.
        core::Text text{"\""};
        text.append(name).append("\"").append(core::texts::functionMissingText);
        report(text, core::Text{core::texts::functionMissingTitle});
        return;
    }
    slot = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// For a function the program can do without: no report when it is absent.
template <typename Function>
void resolveOptional(HMODULE module, const char* name, Function& slot) {
    // When the function is absent the slot keeps its null, which is how callers tell that the
    // library cannot answer.
    if (const FARPROC address = GetProcAddress(module, name)) {
        slot = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    }
}

core::Text libraryMissingMessage(const std::wstring& path) {
    core::Text text{core::texts::libraryMissingText};
    constexpr std::string_view placeholder = "%s";
    // The text must contain "%s", since the position found is where the path goes; only the first
    // one is filled.
    text.replace(text.find(placeholder), placeholder.size(), platform::win32::toUtf8(path));
    return text;
}

}  // namespace

// The folder comes without a trailing backslash: "C:\app" gives "C:\app\node.dll". The report is
// called during the load, before this returns, and must hold a function.
std::unique_ptr<EngineLibrary> EngineLibrary::load(const std::wstring& folder, const Report& report) {
    // The full path: the library is never looked for anywhere else.
    const std::wstring path = folder + L"\\" + std::wstring{engineLibraryName};
    platform::win32::ModuleHandle module{LoadLibraryW(path.c_str())};
    // LoadLibraryW also fails for a file of the wrong bitness or one whose own dependencies are
    // missing; these end in the same message.
    if (!module) {
        report(libraryMissingMessage(path), core::Text{core::texts::libraryMissingTitle});
        return nullptr;
    }
    // Borrowed for the lookups; module stays the owner until it is moved below.
    HMODULE const raw = module.get();
    EngineFunctions functions;
    resolve(raw, "wkeInitializeEx", functions.initializeEx, report);
    resolve(raw, "wkeCreateWebWindow", functions.createWebWindow, report);
    resolve(raw, "wkeShowWindow", functions.showWindow, report);
    resolve(raw, "wkeDestroyWebWindow", functions.destroyWebWindow, report);
    resolve(raw, "wkeLoadURL", functions.loadUrl, report);
    resolve(raw, "wkeLoadHTML", functions.loadHtml, report);
    resolve(raw, "wkeIsLoadingCompleted", functions.isLoadingCompleted, report);
    resolveOptional(raw, "wkeIsLoadingFailed", functions.isLoadingFailed);
    resolve(raw, "wkeRunJSW", functions.runJsW, report);
    resolve(raw, "wkeGlobalExec", functions.globalExec, report);
    resolve(raw, "jsToString", functions.jsToString, report);
    resolve(raw, "wkeSetNavigationToNewWindowEnable", functions.setNavigationToNewWindowEnable, report);
    // The pointers lead into the loaded library and hold only while it stays loaded, so the module
    // handle moves into the same object as the table.
    return std::make_unique<EngineLibrary>(std::move(module), functions);
}

}  // namespace csrc::browser::wke
