// SPDX-License-Identifier: MIT
#pragma once

// Bytes a page hands over as base64 text (the standard alphabet, padded), as
// its FileReader writes them into a data: URL.

#include <optional>
#include <string>
#include <string_view>

namespace csrc::details {

// The bytes, or nothing when the text is not padded base64.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace csrc::details
