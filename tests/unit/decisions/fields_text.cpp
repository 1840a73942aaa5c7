// SPDX-License-Identifier: MIT
#include "fields_text.hpp"

namespace csrc::decisions {
namespace {

// Writes decision fields, parties and measures as readable text for failed comparisons in the
// tests. Printing a decision prints each party, then the measures on the decision as a whole, then
// the totals, date and number. Parties and decisions share one helper for lists of measures, and a
// second helper writes a label with its value or says that it was not found. Each step writes
// straight to the stream it is handed, so the order of calls is the order of the output.
const char* nameOf(MeasureKind kind) {
    switch (kind) {
        case MeasureKind::warning:
            return "warning";
        case MeasureKind::orderToCorrect:
            return "order to correct";
        case MeasureKind::confiscation:
            return "confiscation";
        case MeasureKind::fine:
            return "fine";
        case MeasureKind::marketBan:
            return "market ban";
    }
    // Reached only by a value that matches none of the cases above.
    return "?";
}

// The callback runs only when there is a value, so it can take a plain reference. The leading
// space lets calls follow one another on a line.
template <typename T, typename Show>
void optional(std::ostream* out, const char* label, const std::optional<T>& value, Show show) {
    *out << ' ' << label << '=';
    if (value) {
        show(*value);
    } else {
        *out << "(not found)";
    }
}

// Starts a new line before each measure, so an empty list adds nothing to the output.
void measures(std::ostream* out, const std::vector<Measure>& list) {
    for (const Measure& measure : list) {
        *out << "\n    ";
        PrintTo(measure, out);
    }
}

}  // namespace

void PrintTo(const Measure& measure, std::ostream* out) {
    *out << nameOf(measure.kind);
    // An amount is printed for these two kinds alone, and a missing one shows as "(not found)". A
    // warning therefore prints just its name and any parts.
    if (measure.kind == MeasureKind::fine || measure.kind == MeasureKind::confiscation) {
        optional(out, "amount", measure.amount, [&](const Amount& a) { *out << a.text(); });
    }
    if (measure.kind == MeasureKind::marketBan) {
        optional(out, "term", measure.ban, [&](const BanTerm& t) {
            // The lifetime flag is tested first, so the years are not printed for a lifetime ban.
            if (t.lifetime) {
                *out << "lifetime";
            } else {
                *out << t.years << " years";
            }
        });
    }
    for (const AmountPart& part : measure.parts) {
        *out << " [part";
        optional(out, "role", part.role, [&](const core::Text& r) { *out << r; });
        optional(out, "amount", part.amount, [&](const Amount& a) { *out << a.text(); });
        *out << ']';
    }
}

// The party's details stay on one line, such as "person 张三 code=(not found) born=1970 role=某某董事长",
// and its measures follow on lines of their own.
void PrintTo(const Party& party, std::ostream* out) {
    *out << (party.kind == PartyKind::person ? "person " : "company ") << party.name;
    for (const core::Text& shortName : party.shortNames) *out << " (" << shortName << ')';
    optional(out, "code", party.creditCode, [&](const core::Text& c) { *out << c; });
    optional(out, "born", party.birthYear, [&](int y) { *out << y; });
    optional(out, "role", party.role, [&](const core::Text& r) { *out << r; });
    measures(out, party.measures);
}

void PrintTo(const DecisionFields& fields, std::ostream* out) {
    for (const Party& party : fields.parties) {
        *out << "\n  ";
        PrintTo(party, out);
    }
    *out << "\n  decision " << (fields.decisionFound ? "found" : "not found") << ", as a whole:";
    measures(out, fields.measures);
    *out << "\n ";
    optional(out, "fine", fields.fine, [&](const Amount& a) { *out << a.text(); });
    optional(out, "confiscation", fields.confiscation, [&](const Amount& a) { *out << a.text(); });
    optional(out, "date", fields.decisionDate, [&](const CalendarDate& d) { *out << d.text(); });
    optional(out, "number", fields.documentNumber, [&](const DocumentNumber& n) { *out << n.text(); });
    *out << '\n';
}

}  // namespace csrc::decisions
