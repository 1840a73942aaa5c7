// SPDX-License-Identifier: MIT
#pragma once

// One notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus).

#include <optional>

#include "core/text.hpp"
#include "sweep/news_report.hpp"

namespace csrc::desktop {

// Nothing when the service took it; else why it did not. The body goes in the
// form the server announces it reads: links where it takes body-hyperlinks,
// markup where it takes body-markup, else plain text.
std::optional<core::Text> notifyDesktop(const core::Text& summary, const sweep::NoticeBody& body);

}  // namespace csrc::desktop
