// SPDX-License-Identifier: MIT
#include "decisions/decision_part.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace csrc::decisions {
namespace {

// Cuts out of a text the half-open range that holds the decision itself. markerAfter finds the
// words that announce it, and findDecisionPart then pulls the end back from the end of the text to
// the earliest sentence about paying or appealing. Without an announcement there is no part,
// whatever closing words the text holds.
constexpr std::size_t npos = std::u32string::npos;

// Who decides, before "决定" without a colon.
constexpr std::array<std::u32string_view, 6> deciders = {U"我会", U"我局", U"本局", U"本会", U"我委", U"本委"};

// What the sentences after the decision begin with or hold: paying the
// fine, and appealing against it.
constexpr std::array<std::u32string_view, 10> afterDecision = {U"汇交国库", U"汇缴",          U"上缴国库", U"缴纳",
                                                               U"付款凭证", U"应自收到",      U"不服",     U"行政复议",
                                                               U"行政诉讼", U"复议和诉讼期间"};

std::optional<std::pair<std::size_t, std::size_t>> markerAfter(const ReadingText& text, std::size_t from) {
    std::size_t best = npos;
    std::size_t bestEnd = npos;
    for (const std::u32string_view word : {std::u32string_view{U"决定:"}, std::u32string_view{U"决定如下"}}) {
        const std::size_t at = text.find(word, from);
        // The earlier of the two wordings wins, whichever is tried first.
        if (at != npos && at < best) {
            best = at;
            bestEnd = at + word.size();
            if (word == U"决定如下" && text[bestEnd] == U':') ++bestEnd;
        }
    }
    if (best != npos) {
        // Widens the marker to take in the decider: with "我会决定:" and "决定" at 22, the marker
        // becomes 20. The size test keeps the unsigned subtraction from wrapping.
        for (const std::u32string_view decider : deciders) {
            if (best >= decider.size() && text.hasAt(best - decider.size(), decider))
                return {{best - decider.size(), bestEnd}};
        }
        return {{best, bestEnd}};
    }
    // Comparing before decrementing lets the scan reach `from` itself and stop there, even when it
    // is 0.
    for (std::size_t at = text.size(); at-- > from;) {
        for (const std::u32string_view decider : deciders) {
            // The offsets 2 and 4 rely on every decider having two characters. "决定书" names a
            // document and is passed over.
            if (text.hasAt(at, decider) && text.hasAt(at + 2, U"决定") && !text.hasAt(at + 4, U"书")) {
                return {{at, at + 4}};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<DecisionPart> findDecisionPart(const ReadingText& text, std::size_t from) {
    const std::optional<std::pair<std::size_t, std::size_t>> marker = markerAfter(text, from);
    if (!marker) return std::nullopt;
    DecisionPart part{marker->first, marker->second, text.size()};
    for (const std::u32string_view word : afterDecision) {
        const std::size_t at = text.find(word, part.start, part.end);
        if (at == npos) continue;
        // The sentence that holds it begins after the last full stop or semicolon.
        std::size_t sentence = at;
        while (sentence > part.start && text[sentence - 1] != U'。' && text[sentence - 1] != U';') --sentence;
        // With a full stop at 79 and "汇交国库" at 95, the end becomes 80. A closing word in the first
        // sentence leaves the part empty.
        part.end = std::min(part.end, sentence);
    }
    return part;
}

}  // namespace csrc::decisions
