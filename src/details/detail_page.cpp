// SPDX-License-Identifier: MIT
#include "details/detail_page.hpp"

#include <nlohmann/json.hpp>

#include "decisions/decision_fields.hpp"

namespace csrc::details {

namespace {

// Turns the page script's JSON answer into a DetailPage, or a reason why there is none, and a
// DetailPage into the record the archive keeps. The answer goes through readDetailAnswer first;
// detailsOf then runs the extraction over the page's text and translates its measures and amounts
// through the helpers. A failed reading takes the other path, failedReading, which builds on the
// earlier record. Nothing here saves anything or holds state: the caller supplies the attempts and
// the time.
core::Text kindName(decisions::MeasureKind kind) {
    switch (kind) {
        case decisions::MeasureKind::warning:
            return "warning";
        case decisions::MeasureKind::orderToCorrect:
            return "orderToCorrect";
        case decisions::MeasureKind::confiscation:
            return "confiscation";
        case decisions::MeasureKind::fine:
            return "fine";
        case decisions::MeasureKind::marketBan:
            return "marketBan";
    }
    return "warning";
}

std::optional<core::Text> amountText(const std::optional<decisions::Amount>& amount) {
    if (!amount) {
        return std::nullopt;
    }
    return amount->text();
}

std::vector<archive::DetailMeasure> measuresOf(const std::vector<decisions::Measure>& measures) {
    std::vector<archive::DetailMeasure> kept;
    for (const decisions::Measure& measure : measures) {
        archive::DetailMeasure made{kindName(measure.kind), amountText(measure.amount), std::nullopt};
        if (measure.ban) {
            // A ban of 5 years becomes "5"; for a lifetime ban the years are not looked at.
            made.banTerm = measure.ban->lifetime ? core::Text{"lifetime"} : std::to_string(measure.ban->years);
        }
        kept.push_back(std::move(made));
    }
    return kept;
}

// A missing member and one of another type both give an empty text, so callers need only test for
// emptiness.
core::Text stringOf(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<core::Text>() : core::Text{};
}

}  // namespace

DetailRead readDetailAnswer(std::string_view answer) {
    // With these arguments a malformed answer gives a discarded value instead of an exception, and
    // the object test below refuses it.
    const nlohmann::json read = nlohmann::json::parse(answer, nullptr, false);
    if (!read.is_object() || !read.contains("found")) {
        return DetailUnread{"the detail page gave no answer that could be read"};
    }
    DetailPage page{stringOf(read, "text"), stringOf(read, "number"), {}};
    if (const auto links = read.find("attachments"); links != read.end() && links->is_array()) {
        for (const nlohmann::json& link : *links) {
            if (link.is_object() && !stringOf(link, "url").empty()) {
                page.attachments.push_back(archive::DetailAttachment{stringOf(link, "name"), stringOf(link, "url")});
            }
        }
    }
    // Attachments alone are enough, because the decision may be in a PDF that is fetched later.
    if (page.text.empty() && page.attachments.empty()) {
        return DetailUnread{read.value("found", false) ? "the detail page's body is empty"
                                                       : "the detail page has no body (div.detail-news)"};
    }
    return page;
}

archive::EntryDetails detailsOf(const DetailPage& page, std::int64_t attempts, const core::Text& at) {
    archive::EntryDetails details;
    details.source = archive::DetailSource::detailPage;
    details.attachments = page.attachments;
    details.attempts = attempts;
    details.lastAttempt = at;
    // The page's number is set before the text's is looked at, and the text's only fills a gap:
    // with "A" on the page and "B" in the text, "A" is kept.
    if (!page.number.empty()) {
        details.documentNumber = page.number;
    }
    // A page with attachments only still keeps its source, number and attempts; there is nothing
    // to extract.
    if (page.text.empty()) {
        return details;
    }
    details.text = page.text;
    const decisions::DecisionFields fields = decisions::extractDecision(page.text);
    for (const decisions::Party& party : fields.parties) {
        details.parties.push_back(
            archive::DetailParty{party.name, party.kind == decisions::PartyKind::person ? "person" : "company",
                                 measuresOf(party.measures), party.role, party.birthYear, party.creditCode});
    }
    details.measures = measuresOf(fields.measures);
    details.fine = amountText(fields.fine);
    details.confiscation = amountText(fields.confiscation);
    if (fields.decisionDate) {
        details.decisionDate = fields.decisionDate->text();
    }
    if (fields.documentNumber && !details.documentNumber) {
        details.documentNumber = fields.documentNumber->text();
    }
    return details;
}

archive::EntryDetails failedReading(const std::optional<archive::EntryDetails>& earlier, const core::Text& why,
                                    const core::Text& at) {
    // Starting from the earlier record keeps its text and fields through a failure: one with 2
    // attempts comes back with 3, and only the reason and time replaced.
    archive::EntryDetails details = earlier.value_or(archive::EntryDetails{});
    details.failure = why;
    details.attempts += 1;
    details.lastAttempt = at;
    return details;
}

}  // namespace csrc::details
