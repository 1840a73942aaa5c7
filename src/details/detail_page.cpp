// SPDX-License-Identifier: MIT
#include "details/detail_page.hpp"

#include <nlohmann/json.hpp>

#include "details/decision_record.hpp"

namespace csrc::details {

namespace {

core::Text stringOf(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<core::Text>() : core::Text{};
}

}  // namespace

DetailRead readDetailAnswer(std::string_view answer) {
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
    if (page.text.empty() && page.attachments.empty()) {
        return DetailUnread{read.value("found", false) ? "the detail page's body is empty"
                                                       : "the detail page has no body (div.detail-news)"};
    }
    return page;
}

archive::EntryDetails detailsOf(const DetailPage& page, std::int64_t attempts, const core::Text& at) {
    archive::EntryDetails details = decisionRecord(archive::DetailSource::detailPage, page.text, attempts, at);
    details.attachments = page.attachments;
    if (!page.number.empty()) {
        details.documentNumber = page.number;
    }
    return details;
}

archive::EntryDetails failedReading(const std::optional<archive::EntryDetails>& earlier, const core::Text& why,
                                    const core::Text& at) {
    archive::EntryDetails details = earlier.value_or(archive::EntryDetails{});
    details.failure = why;
    details.attempts += 1;
    details.lastAttempt = at;
    return details;
}

archive::EntryDetails leftForLater(const core::Text& why, const core::Text& at) {
    archive::EntryDetails details;
    details.failure = why;
    details.lastAttempt = at;
    return details;
}

}  // namespace csrc::details
