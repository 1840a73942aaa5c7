// SPDX-License-Identifier: MIT
#include "details/pdf_attachment.hpp"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "decisions/decision_fields.hpp"
#include "decisions/utf8.hpp"
#include "details/base64_bytes.hpp"
#include "details/decision_record.hpp"
#include "details/site_link.hpp"

namespace csrc::details {

namespace {

// {url} (a JavaScript string) and {limit} are filled in. The body is read in
// chunks, so that a file past the limit is never held whole.
constexpr std::string_view fetchTemplate = R"js((async function () {
  var limit = {limit};
  try {
    var answer = await fetch({url}, {credentials: "same-origin", cache: "no-store"});
    var outcome = {status: answer.status, size: 0};
    if (!answer.ok) { return JSON.stringify(outcome); }
    var reader = answer.body.getReader();
    var parts = [];
    for (;;) {
      var step = await reader.read();
      if (step.done) { break; }
      outcome.size += step.value.length;
      if (outcome.size > limit) { reader.cancel(); return JSON.stringify(outcome); }
      parts.push(step.value);
    }
    outcome.data = await new Promise(function (resolve, reject) {
      var file = new FileReader();
      file.onload = function () { var read = String(file.result); resolve(read.substring(read.indexOf(",") + 1)); };
      file.onerror = function () { reject(file.error); };
      file.readAsDataURL(new Blob(parts));
    });
    return JSON.stringify(outcome);
  } catch (error) {
    return JSON.stringify({error: String(error)});
  }
})())js";

// Where a PDF's header may begin, as readers accept it.
constexpr std::size_t pdfHeaderReach = 1024;

// Decides whether a read page needs its PDF, writes the script that fetches it, and turns the
// script's answer into text. pdfToRead comes first and gives the address for
// attachmentFetchScript; attachmentText then checks the answer step by step, so that the reader is
// handed only bytes that decoded and carry a PDF header. The functions keep no state, and each
// refusal is a reason that begins with the address.
bool bodyHoldsDecision(const core::Text& text) {
    return longEnoughForDecision(text) && decisions::extractDecision(text).decisionFound;
}

bool leadsToPdf(const core::Text& url) {
    // The query and fragment are cut first: "/a/B.PDF?v=1" becomes "/a/B.PDF", then "/a/b.pdf",
    // and matches. Only ASCII letters are lowered, so the bytes of other characters stay whole.
    core::Text path = url.substr(0, url.find_first_of("?#"));
    std::ranges::transform(path, path.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return path.ends_with(".pdf");
}

// Works on decoded characters because the no-break and ideographic spaces take several bytes in
// UTF-8. An empty text counts as blank.
bool blank(std::string_view text) {
    bool onlySpace = true;
    decisions::forEachCharacter(text, [&](char32_t c) {
        onlySpace = onlySpace && (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\u00A0' ||
                                  c == U'\u3000');
    });
    return onlySpace;
}

std::int64_t numberOf(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    // A missing or non-integer member gives 0, so an answer without a status fails the test for
    // 200.
    return found != object.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

void fillIn(core::Text& text, std::string_view placeholder, std::string_view value) {
    // Replaces the first occurrence only. The placeholder must be there: replace throws when find
    // gives npos.
    text.replace(text.find(placeholder), placeholder.size(), value);
}

}  // namespace

std::optional<core::Text> pdfToRead(const DetailPage& page, const core::Text& siteHost) {
    if (bodyHoldsDecision(page.text)) {
        return std::nullopt;
    }
    // The first match in the page's order wins; further PDFs are not tried.
    for (const archive::DetailAttachment& attachment : page.attachments) {
        if (leadsToPdf(attachment.url) && onSite(attachment.url, siteHost)) {
            return attachment.url;
        }
    }
    return std::nullopt;
}

core::Text attachmentFetchScript(const core::Text& url, std::size_t byteLimit) {
    core::Text script{fetchTemplate};
    fillIn(script, "{limit}", std::to_string(byteLimit));
    fillIn(script, "{url}", nlohmann::json(url).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
    return script;
}

AttachmentText attachmentText(const AttachmentReading& reading, const core::Text& url, std::string_view answer) {
    const nlohmann::json read = nlohmann::json::parse(answer, nullptr, false);
    if (!read.is_object()) {
        return AttachmentUnread{url + " gave no answer that could be read"};
    }
    if (const auto error = read.find("error"); error != read.end() && error->is_string()) {
        return AttachmentUnread{url + " could not be fetched: " + error->get<core::Text>()};
    }
    // Stricter than the script, which sends data for any successful status: a 206 is refused here.
    if (const std::int64_t status = numberOf(read, "status"); status != 200) {
        return AttachmentUnread{url + " answered HTTP " + std::to_string(status)};
    }
    // Must come before the look at the data: past the limit the script sends none, and the reason
    // would be the wrong one. A limit of 16777216 bytes is reported as 16 MiB.
    if (numberOf(read, "size") > static_cast<std::int64_t>(reading.byteLimit)) {
        return AttachmentUnread{url + " is larger than " + std::to_string(reading.byteLimit / (1024 * 1024)) + " MiB"};
    }
    const auto data = read.find("data");
    const std::optional<std::string> bytes =
        data != read.end() && data->is_string() ? decodeBase64(data->get<std::string>()) : std::nullopt;
    if (!bytes) {
        return AttachmentUnread{url + " gave no answer that could be read"};
    }
    // The whole mark must lie within the reach, so it may start at byte 1019 at the latest,
    // counted from 0. Shorter files are searched to their end.
    if (std::string_view{*bytes}.substr(0, pdfHeaderReach).find("%PDF-") == std::string_view::npos) {
        return AttachmentUnread{url + " is not a PDF"};
    }
    // The reader must be set, as calling an empty std::function throws; DetailReading tests it
    // before fetching.
    AttachmentText text = reading.readText(*bytes);
    if (auto* const unread = std::get_if<AttachmentUnread>(&text)) {
        // The reader is given only the bytes, so the address is added here.
        return AttachmentUnread{url + ": " + unread->why};
    }
    if (blank(std::get<core::Text>(text))) {
        return AttachmentUnread{url + " holds no text (a scan?)"};
    }
    return text;
}

}  // namespace csrc::details
