// SPDX-License-Identifier: MIT
#pragma once

// An amount of yuan, exact to the fen (0.01 yuan), as fines and
// confiscations are written: "41,412.79元", "六十万元", "1.5亿元",
// "一千二百三十四万五千元", "壹拾万元整".

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/text.hpp"
#include "decisions/reading_text.hpp"

namespace csrc::decisions {

class Amount {
public:
    constexpr Amount() = default;
    static constexpr Amount ofFen(std::int64_t fen) { return Amount{fen}; }
    static constexpr Amount ofYuan(std::int64_t yuan) { return Amount{yuan * 100}; }

    constexpr std::int64_t fen() const { return fen_; }
    // The yuan as a decimal number with no trailing zeros: "41412.79",
    // "600000", "0.5". JSON takes it as it is.
    core::Text text() const;

    friend constexpr auto operator<=>(Amount, Amount) = default;

private:
    constexpr explicit Amount(std::int64_t fen) : fen_{fen} {}
    std::int64_t fen_ = 0;
};

// The sum, or nullopt when it does not fit.
std::optional<Amount> add(Amount a, Amount b);

// An amount at a position of a text, ending with 元 (or 圆) after its 万 or
// 亿. `broken` is an amount whose number cannot be read with confidence (a
// page number inside it, a thousands group of the wrong length, more
// decimals than a fen): its place is known, its value is not.
struct AmountAt {
    enum class State { none, broken, read };
    State state = State::none;
    Amount amount;
    std::size_t end = 0;  // after 元
};

// `at` must be where the number's digits begin.
AmountAt readAmountAt(const ReadingText& text, std::size_t at);

// A text that is one amount and nothing else, with 元 or without it, and with
// 人民币 before it or 整 after it: "41,412.79元", "两百万", "人民币60万元".
std::optional<Amount> parseAmount(std::string_view utf8Text);

}  // namespace csrc::decisions
