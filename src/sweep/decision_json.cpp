// SPDX-License-Identifier: MIT
#include "sweep/decision_json.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "sweep/json_string.hpp"

namespace csrc::sweep {

namespace {

// Writes a decision as the members of a JSON object, without the braces around them, so that a
// caller can set them among its own. Both public functions go through membersOf, which fixes the
// names and their order; the unread case passes a null pointer and gets the same names with null
// values. Parties, measures and attachments are built from the inside out by writers that share
// listJson. Amounts are stored as text and go out as bare numbers, but only after a check of their
// form.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits without a leading zero, then a point and digits where there is a
// fraction: the archive's decimals, and a JSON number as they stand.
bool isDecimal(std::string_view text) {
    // Without a point, find gives npos and whole is the entire text. "0.50" and "120" pass; "007",
    // ".5", "12." and "-3" do not.
    const std::string_view whole = text.substr(0, text.find('.'));
    const bool wholeRead = !whole.empty() && std::all_of(whole.begin(), whole.end(), isDigit) &&
                           (whole.size() == 1 || whole.front() != '0');
    if (whole.size() == text.size()) {
        return wholeRead;
    }
    const std::string_view fraction = text.substr(whole.size() + 1);
    return wholeRead && !fraction.empty() && std::all_of(fraction.begin(), fraction.end(), isDigit);
}

// The digits are copied unquoted and never turned into a floating-point number, so none are lost
// to rounding. Text that is not a decimal becomes null, as it would break the JSON around it.
core::Text yuanJson(const std::optional<core::Text>& yuan) { return yuan && isDecimal(*yuan) ? *yuan : "null"; }

// The value is a string for "lifetime", a number for whole years and null otherwise: "5" gives 5,
// "1.5" gives null. An empty optional is unequal to "lifetime" and ends as null too.
core::Text banJson(const std::optional<core::Text>& term) {
    if (term == "lifetime") {
        return jsonString(*term);
    }
    return term && term->find('.') == core::Text::npos ? yuanJson(term) : core::Text{"null"};
}

template <class Item, class Write>
core::Text listJson(const std::vector<Item>& items, Write&& write) {
    core::Text list = "[";
    for (const Item& item : items) {
        // A size of 1 means that only the opening bracket is there, so no comma goes before the
        // first item. The writer must return a string object, because the left side of the "+" is
        // a plain character pointer.
        list += (list.size() == 1 ? "" : ",") + write(item);
    }
    return list + "]";
}

core::Text measuresJson(const std::vector<DecisionMeasure>& measures) {
    return listJson(measures, [](const DecisionMeasure& measure) {
        return "{\"kind\":" + jsonString(measure.kind) + ",\"amount\":" + yuanJson(measure.amount) +
               ",\"banYears\":" + banJson(measure.banTerm) + "}";
    });
}

core::Text partiesJson(const std::vector<DecisionParty>& parties) {
    return listJson(parties, [](const DecisionParty& party) {
        return "{\"name\":" + jsonString(party.name) + ",\"kind\":" + jsonString(party.person ? "person" : "company") +
               ",\"role\":" + jsonStringOrNull(party.role) + ",\"measures\":" + measuresJson(party.measures) + "}";
    });
}

core::Text attachmentsJson(const std::vector<DecisionAttachment>& attachments) {
    return listJson(attachments, [](const DecisionAttachment& attachment) {
        return "{\"name\":" + jsonString(attachment.name) + ",\"url\":" + jsonString(attachment.url) + "}";
    });
}

// Each member's name and value; every value null without a decision.
core::Text membersOf(const EntryDecision* decision) {
    // The writer is called only when there is a decision, so the lambdas below may use their
    // reference without a check.
    const auto value = [decision](auto&& write) { return decision ? write(*decision) : core::Text{"null"}; };
    const std::array<std::pair<std::string_view, core::Text>, 6> members{{
        {"parties", value([](const EntryDecision& d) { return partiesJson(d.parties); })},
        {"fine", value([](const EntryDecision& d) { return yuanJson(d.fine); })},
        {"confiscation", value([](const EntryDecision& d) { return yuanJson(d.confiscation); })},
        {"measures", value([](const EntryDecision& d) { return measuresJson(d.measures); })},
        {"decisionDate", value([](const EntryDecision& d) { return jsonStringOrNull(d.decisionDate); })},
        {"attachments", value([](const EntryDecision& d) { return attachmentsJson(d.attachments); })},
    }};
    core::Text text;
    for (const auto& [name, json] : members) {
        // Names are put between quotes without escaping, which suits the fixed plain names above;
        // a new name must need none either.
        text += (text.empty() ? "\"" : ",\"") + core::Text{name} + "\":" + json;
    }
    return text;
}

}  // namespace

core::Text decisionMembers(const EntryDecision& decision) { return membersOf(&decision); }

core::Text unreadDecisionMembers() { return membersOf(nullptr); }

}  // namespace csrc::sweep
