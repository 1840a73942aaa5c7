// SPDX-License-Identifier: MIT
#pragma once

// Loads the engine library from the program's folder and resolves its
// functions by name, telling the user what is missing.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "browser/wke/engine_api.hpp"
#include "core/text.hpp"
#include "platform/win32/handles.hpp"

namespace csrc::browser::wke {

inline constexpr std::wstring_view engineLibraryName = L"node.dll";

class EngineLibrary {
public:
    // Shows a message box to the user: text, title.
    using Report = std::function<void(const core::Text& text, const core::Text& title)>;

    // Null when the library cannot be loaded from the folder (reported). A
    // function the library lacks is reported, by name, and left null;
    // loading goes on.
    static std::unique_ptr<EngineLibrary> load(const std::wstring& folder, const Report& report);

    EngineLibrary(platform::win32::ModuleHandle module, EngineFunctions functions)
        : module_{std::move(module)}, functions_{functions} {}

    const EngineFunctions& functions() const { return functions_; }

private:
    platform::win32::ModuleHandle module_;
    EngineFunctions functions_;
};

}  // namespace csrc::browser::wke
