// SPDX-License-Identifier: MIT
#pragma once

// The reason a notice gives for a connection that failed in a way the engine
// named, in the user's language: the engine's own words are English, and
// stay in the log line.

#include <optional>
#include <string_view>

#include "core/browser_component.hpp"

namespace csrc::check {

// What follows "网页打不开：" for a fault the engine named; none for unknown.
std::optional<std::string_view> connectionFailureReason(core::PageLoadReport::ConnectionFault fault);

}  // namespace csrc::check
