// SPDX-License-Identifier: MIT
#pragma once

// What a decision's detail page gives, and how it becomes what the archive
// keeps of the decision.
//
// detailPageScript runs in the loaded page and answers one JSON object:
// {"found": bool, "text": the innerText of div.detail-news, "number": the
// 文号 of the head office's div.xxgk-table (or ""), "attachments": [{"name",
// "url"}]: the links of #files and those inside div.detail-news that lead
// to a file}. readDetailAnswer reads that answer; detailsOf keeps its text
// as any decision's text is kept (decision_record.hpp), with the page's
// attachments and, before the text's own, its 文号.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "archive/records.hpp"
#include "core/text.hpp"

namespace csrc::details {

inline constexpr std::string_view detailPageScript = R"js((function () {
  function textOf(node) { return (node.innerText || node.textContent || "").trim(); }
  var news = document.querySelector("div.detail-news");
  var number = "";
  document.querySelectorAll("div.xxgk-table th").forEach(function (th) {
    if (textOf(th) === "文号" && th.nextElementSibling) { number = textOf(th.nextElementSibling); }
  });
  var links = [];
  var seen = {};
  document.querySelectorAll("#files a[href], div.detail-news a[href]").forEach(function (a) {
    var inFiles = a.closest("#files") !== null;
    if (!inFiles && !/\.(pdf|docx?|xlsx?|wps|zip|rar|ofd)(\?|#|$)/i.test(a.getAttribute("href"))) { return; }
    if (seen[a.href]) { return; }
    seen[a.href] = true;
    links.push({name: textOf(a) || a.href, url: a.href});
  });
  return JSON.stringify({found: news !== null, text: news ? textOf(news) : "", number: number,
                         attachments: links});
})())js";

// What the page answered, or why it gives no decision.
struct DetailPage {
    core::Text text;    // empty: the body holds no text (an attachment alone, or nothing)
    core::Text number;  // the 文号 the page shows apart from the text, or empty
    std::vector<archive::DetailAttachment> attachments;
};
struct DetailUnread {
    core::Text why;  // in English, for the archive and the log
};
using DetailRead = std::variant<DetailPage, DetailUnread>;

// The script's answer; a page without div.detail-news and without any
// attachment, or an answer that is not the script's, is unread.
DetailRead readDetailAnswer(std::string_view answer);

// What the archive keeps of a read page: the text and the fields the rules
// found in it, the page's 文号 when the text gives none.
archive::EntryDetails detailsOf(const DetailPage& page, std::int64_t attempts, const core::Text& at);

// What the archive keeps of a failed reading: the reason, with what an
// earlier reading kept (nothing when there was none).
archive::EntryDetails failedReading(const std::optional<archive::EntryDetails>& earlier, const core::Text& why,
                                    const core::Text& at);

// What the archive keeps of an entry whose reading a run left for a later
// one: the reason, and no attempt made.
archive::EntryDetails leftForLater(const core::Text& why, const core::Text& at);

}  // namespace csrc::details
