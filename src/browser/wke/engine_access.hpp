// SPDX-License-Identifier: MIT
#pragma once

#include "browser/wke/engine_api.hpp"

namespace csrc::browser::wke {

// The engine's functions once the library has been loaded; null before that
// and when it could not be loaded. The script runner is made before the
// library is loaded, so it asks anew at every run.
class EngineAccess {
public:
    virtual ~EngineAccess() = default;
    virtual const EngineFunctions* engine() const = 0;
};

}  // namespace csrc::browser::wke
