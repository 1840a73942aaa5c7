#pragma once

// One notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus).

#include <optional>

#include "core/text.hpp"

namespace csrc::sweep::webkit {

// Nothing when the service took it; else why it did not.
std::optional<Text> notifyDesktop(const Text& summary, const Text& body);

}  // namespace csrc::sweep::webkit
