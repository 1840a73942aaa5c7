// SPDX-License-Identifier: MIT
#include "decisions/name_automaton.hpp"

#include <algorithm>
#include <map>
#include <utility>

namespace csrc::decisions {

// Builds an Aho–Corasick automaton from the patterns and steps it one byte at a time. The
// constructor grows a trie in ordered maps, copies it into flat arrays of edges and pattern
// indices, then links each node to its longest proper suffix that is also in the trie. child looks
// up a single edge in those arrays, and next falls back along the fail links until an edge fits.
// The links are computed with child, so the arrays must be filled before them.
NameAutomaton::NameAutomaton(const std::vector<core::Text>& patterns) {
    // The trie first, with ordered edges; then the same flattened.
    std::vector<std::map<unsigned char, std::int32_t>> trie(1);
    std::vector<std::vector<std::size_t>> ends(1);
    for (std::size_t index = 0; index < patterns.size(); ++index) {
        if (patterns[index].empty()) continue;
        std::int32_t node = 0;
        for (const char c : patterns[index]) {
            const unsigned char byte = static_cast<unsigned char>(c);
            const auto found = trie[node].find(byte);
            if (found != trie[node].end()) {
                node = found->second;
                continue;
            }
            const auto created = static_cast<std::int32_t>(trie.size());
            trie[node].emplace(byte, created);
            trie.emplace_back();
            ends.emplace_back();
            node = created;
        }
        // A list, since equal patterns end at the same node and each index must be reported.
        ends[node].push_back(index);
    }
    nodes_.resize(trie.size());
    for (std::size_t node = 0; node < trie.size(); ++node) {
        nodes_[node].firstEdge = static_cast<std::uint32_t>(edgeBytes_.size());
        nodes_[node].edges = static_cast<std::uint32_t>(trie[node].size());
        // The map yields its bytes in ascending order, which the binary search in child relies on.
        for (const auto& [byte, target] : trie[node]) {
            edgeBytes_.push_back(byte);
            edgeTargets_.push_back(target);
        }
        nodes_[node].firstPattern = static_cast<std::uint32_t>(patternIndices_.size());
        nodes_[node].patterns = static_cast<std::uint32_t>(ends[node].size());
        patternIndices_.insert(patternIndices_.end(), ends[node].begin(), ends[node].end());
    }
    fromRoot_.fill(0);
    for (const auto& [byte, target] : trie[0]) fromRoot_[byte] = target;

    // Fail and output links, breadth first, so that every shorter node is done first.
    std::vector<std::int32_t> queue;
    // Nodes one byte deep keep fail 0: their only proper suffix is empty.
    for (const auto& [byte, target] : trie[0]) queue.push_back(target);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::int32_t node = queue[head];
        for (const auto& [byte, target] : trie[node]) {
            std::int32_t fail = nodes_[node].fail;
            while (fail != 0 && child(fail, byte) < 0) fail = nodes_[fail].fail;
            const std::int32_t link = fail == 0 ? fromRoot_[byte] : child(fail, byte);
            nodes_[target].fail = link == target ? 0 : link;
            const Node& failed = nodes_[nodes_[target].fail];
            // With patterns ab and b, the node for ab fails to the node for b, so its output is b
            // and reading ab reports both.
            nodes_[target].output = failed.patterns > 0 ? nodes_[target].fail : failed.output;
            queue.push_back(target);
        }
    }
}

std::int32_t NameAutomaton::child(std::int32_t node, unsigned char byte) const {
    // Slot 0 means no edge here, since no edge leads back to the root.
    if (node == 0) return fromRoot_[byte] == 0 ? -1 : fromRoot_[byte];
    const Node& n = nodes_[node];
    const auto first = edgeBytes_.begin() + n.firstEdge;
    const auto last = first + n.edges;
    const auto found = std::lower_bound(first, last, byte);
    if (found == last || *found != byte) return -1;
    return edgeTargets_[static_cast<std::size_t>(found - edgeBytes_.begin())];
}

std::int32_t NameAutomaton::next(std::int32_t state, unsigned char byte) const {
    while (state != 0) {
        const std::int32_t target = child(state, byte);
        if (target >= 0) return target;
        state = nodes_[state].fail;
    }
    // At the root a byte with no edge gives 0, so the search stays there.
    return fromRoot_[byte];
}

}  // namespace csrc::decisions
