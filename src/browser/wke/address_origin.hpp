// SPDX-License-Identifier: MIT
#pragma once

// The origin of an address, read the way a browser reads "scheme://authority":
// the engine library offers no URL parser of its own.

#include <optional>

#include "core/browser_component.hpp"

namespace csrc::browser::wke {

// Lower-case scheme and host, the port given or the scheme's default (80,
// 443, else 0); userinfo is not part of the host. None without a host, with
// a port that is not a number, or with a non-ASCII host, which this reader
// cannot bring to its ASCII form.
std::optional<core::Origin> originOfAddress(const core::Text& address);

}  // namespace csrc::browser::wke
