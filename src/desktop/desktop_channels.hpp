// SPDX-License-Identifier: MIT
#pragma once

// The channels of a run's report on this desktop: the notification service
// on the session bus, and the user's command run by /bin/sh within its bound.

#include <optional>

#include "core/text.hpp"
#include "sweep/news_report.hpp"
#include "sweep/run_ending.hpp"

namespace csrc::desktop {

class DesktopChannels final : public sweep::RunChannels {
public:
    std::optional<core::Text> notify(const core::Text& summary, const sweep::NoticeBody& body) override;
    std::optional<core::Text> runCommand(const core::Text& command, const core::Text& input) override;
};

}  // namespace csrc::desktop
