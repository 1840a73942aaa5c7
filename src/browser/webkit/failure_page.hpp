// SPDX-License-Identifier: MIT
#pragma once

// The page the browser control shows in place of one that could not be
// loaded: the notice's reason and the address, in Chinese, instead of the
// engine's own English error page.

#include "core/text.hpp"

namespace csrc::browser::webkit {

// A whole HTML document, UTF-8; the reason and the address as text, whatever
// they hold.
core::Text failurePageHtml(const core::Text& reason, const core::Text& address);

}  // namespace csrc::browser::webkit
