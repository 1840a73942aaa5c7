// SPDX-License-Identifier: MIT
#pragma once

// Finding many names in a text in one pass (Aho–Corasick over the names'
// UTF-8 bytes): a title is read once whatever the number of watched names.
// A match of well-formed UTF-8 in well-formed UTF-8 always begins and ends
// at character boundaries, so bytes are enough.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text.hpp"

namespace csrc::decisions {

class NameAutomaton {
public:
    // Empty patterns are left out.
    explicit NameAutomaton(const std::vector<core::Text>& patterns);

    // Calls found(index) for every occurrence of every pattern in `text`,
    // in the order their ends are reached.
    template <typename Found>
    void forEachMatch(std::string_view text, Found&& found) const {
        std::int32_t state = 0;
        for (const char c : text) {
            state = next(state, static_cast<unsigned char>(c));
            for (std::int32_t s = nodes_[state].patterns ? state : nodes_[state].output; s > 0; s = nodes_[s].output) {
                for (std::uint32_t i = nodes_[s].firstPattern; i < nodes_[s].firstPattern + nodes_[s].patterns; ++i) {
                    found(patternIndices_[i]);
                }
            }
        }
    }

private:
    struct Node {
        std::int32_t fail = 0;
        std::int32_t output = 0;  // the nearest node down the fail links that ends a pattern; 0 for none
        std::uint32_t firstEdge = 0;
        std::uint32_t edges = 0;
        std::uint32_t firstPattern = 0;
        std::uint32_t patterns = 0;
    };

    std::int32_t child(std::int32_t node, unsigned char byte) const;  // -1 when none
    std::int32_t next(std::int32_t state, unsigned char byte) const;

    std::vector<Node> nodes_;
    std::vector<unsigned char> edgeBytes_;
    std::vector<std::int32_t> edgeTargets_;
    std::vector<std::size_t> patternIndices_;
    std::array<std::int32_t, 256> fromRoot_{};
};

}  // namespace csrc::decisions
