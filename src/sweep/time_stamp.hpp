// SPDX-License-Identifier: MIT
#pragma once

// The instant of a time the record keeps: a run's local time with its offset
// ("2026-12-18T09:30:02+08:00", or "…Z"). Two runs in different time zones
// write different texts for one moment; only their instants compare.

#include <cstdint>
#include <optional>
#include <string_view>

namespace csrc::sweep {

// Seconds since 1970-01-01T00:00:00Z; none when the text is no such time.
std::optional<std::int64_t> instantOf(std::string_view time);

}  // namespace csrc::sweep
