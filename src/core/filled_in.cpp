// SPDX-License-Identifier: MIT
#include <algorithm>

#include "core/translation.hpp"

namespace csrc::core {

Text filledIn(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    // The value whose "{name}" starts at this place of the text; none when no name does.
    const auto valueAt = [&](std::size_t at) {
        const std::string_view rest = text.substr(at);
        return std::find_if(values.begin(), values.end(), [rest](const auto& named) {
            return rest.starts_with('{') && rest.substr(1).starts_with(named.first) &&
                   rest.substr(1 + named.first.size()).starts_with('}');
        });
    };
    // One pass over the text: a value is never searched for names itself,
    // whatever a user's argument in it holds.
    Text filled;
    for (std::size_t at = 0; at < text.size();) {
        if (const auto value = valueAt(at); value != values.end()) {
            filled += value->second;
            at += value->first.size() + 2;
        } else {
            filled += text[at++];
        }
    }
    return filled;
}

}  // namespace csrc::core
