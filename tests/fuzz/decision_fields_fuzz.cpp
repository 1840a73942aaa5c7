// SPDX-License-Identifier: MIT
// Fuzzes the reading of a decision's text, which comes from web pages and
// attachments as any bytes at all: it must never crash, hang or read out of
// bounds, and what it reads must keep the rules its users rely on: every
// text is UTF-8, every amount prints as a number that reads back as itself,
// a number reads back as itself, a date is a day of the calendar, and a
// total is the sum of the measures it counts, their parts left out.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "decisions/decision_fields.hpp"
#include "decisions/utf8.hpp"

namespace {

using namespace csrc::decisions;

void check(bool holds) {
    if (!holds) std::abort();
}

void checkText(std::string_view text) { check(!firstInvalidUtf8(text)); }

void checkAmount(const Amount& amount) {
    check(amount.fen() >= 0);
    check(parseAmount(amount.text()) == amount);
}

void checkMeasures(const std::vector<Measure>& measures) {
    for (const Measure& measure : measures) {
        if (measure.amount) checkAmount(*measure.amount);
        if (measure.ban) check(measure.ban->lifetime ? measure.ban->years == 0 : measure.ban->years > 0);
        for (const AmountPart& part : measure.parts) {
            if (part.role) checkText(*part.role);
            if (part.amount) checkAmount(*part.amount);
        }
    }
}

// The sum of the amounts of the kind, when each of them is known.
std::optional<Amount> sumOf(const DecisionFields& fields, MeasureKind kind) {
    std::optional<Amount> sum;
    const auto count = [&](const std::vector<Measure>& measures) {
        for (const Measure& measure : measures) {
            if (measure.kind != kind) continue;
            if (!measure.amount) return false;
            sum = sum ? add(*sum, *measure.amount) : measure.amount;
            if (!sum) return false;
        }
        return true;
    };
    bool known = count(fields.measures);
    for (const Party& party : fields.parties) known = count(party.measures) && known;
    return known ? sum : std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text{reinterpret_cast<const char*>(data), size};
    const DecisionFields fields = extractDecision(text);
    for (const Party& party : fields.parties) {
        check(!party.name.empty());
        checkText(party.name);
        for (const csrc::core::Text& shortName : party.shortNames) checkText(shortName);
        if (party.creditCode) checkText(*party.creditCode);
        if (party.role) checkText(*party.role);
        check(party.kind == PartyKind::person || !party.birthYear);
        checkMeasures(party.measures);
    }
    checkMeasures(fields.measures);
    check(fields.decisionFound || (fields.measures.empty() && !fields.fine && !fields.confiscation));
    if (fields.fine) check(sumOf(fields, MeasureKind::fine) == fields.fine);
    if (fields.confiscation) check(sumOf(fields, MeasureKind::confiscation) == fields.confiscation);
    if (const std::optional<CalendarDate>& date = fields.decisionDate) {
        check(date->month >= 1 && date->month <= 12 && date->day >= 1 && date->day <= 31);
        check(date->text().size() == 10);
    }
    if (const std::optional<DocumentNumber>& number = fields.documentNumber) {
        checkText(number->text());
        check(parseDocumentNumber(number->text()) == number);
    }
    // The readers of one field, over the same bytes.
    if (const std::optional<Amount> amount = parseAmount(text)) checkAmount(*amount);
    if (const std::optional<DocumentNumber> number = parseDocumentNumber(text)) {
        check(parseDocumentNumber(number->text()) == number);
    }
    return 0;
}
