// SPDX-License-Identifier: MIT
#pragma once

// The scripts run in the list pages. The statements rely
// on the page's own jQuery; the program brings no script library.

#include <array>
#include <string_view>

namespace csrc::check {

// Hide the site's logo, navigation, title, search box and footers, in this order.
inline constexpr std::array<std::string_view, 7> pageCleanupScripts{
    R"js($(".zfxx-logo").hide())js",  R"js($(".zfxx-left").hide())js",
    R"js($(".zfxx-title").hide())js", R"js($(".zfxx-search-box.clearfix").hide())js",
    R"js($(".footpc").hide())js",     R"js($(".sjxxgkbj").hide())js",
    R"js($(".footsj").hide())js",
};

// The rendered date of the first entry; the list shows its newest entry first.
inline constexpr std::string_view newestDateQuery = R"js($("span.date")[0].innerText)js";

// What the page shows of its list, as JSON, read with the DOM alone (no
// jQuery): which list containers are there, how many span dates, the date
// cell of the table's first entry row, the page's channelid meta, and up to
// 20 entries, newest first. The span layout's entries win where a page has
// both. Entry rows of the table have a link in their second cell, the 文号 in
// the third and the date in the fourth; the header row has no link. Links
// come resolved by the page (protocol-relative ones included). ASCII only:
// the Windows engine takes scripts through the GBK code page.
inline constexpr std::string_view listSurveyScript = R"js((function () {
    function textOf(node) {
        return node ? String(node.innerText === undefined ? node.textContent : node.innerText) : "";
    }
    function linkIn(node) {
        return node ? node.querySelector("a[href]") : null;
    }
    function entryOf(dateText, link, number) {
        return {date: dateText, title: link.getAttribute("title") || textOf(link), url: String(link.href),
                number: number};
    }
    var table = document.querySelector("#codeId_list table");
    var found = {spanList: document.querySelector("ul#list") !== null, table: table !== null,
                 spanDates: document.querySelectorAll("span.date").length, tableDate: null, channel: null,
                 entries: []};
    var meta = document.querySelector("meta[name=channelid]");
    if (meta !== null) {
        found.channel = String(meta.getAttribute("content") || "");
    }
    var rows = table !== null ? table.rows : [];
    for (var i = 0; i < rows.length; ++i) {
        var cells = rows[i].cells;
        if (cells.length < 4 || linkIn(cells[1]) === null) {
            continue;
        }
        if (found.tableDate === null) {
            found.tableDate = textOf(cells[3]);
        }
        if (found.spanDates === 0 && found.entries.length < 20) {
            found.entries.push(entryOf(textOf(cells[3]), linkIn(cells[1]), textOf(cells[2])));
        }
    }
    var items = found.spanDates > 0 ? document.querySelectorAll("ul#list > li") : [];
    for (var j = 0; j < items.length && found.entries.length < 20; ++j) {
        var link = linkIn(items[j]);
        var date = items[j].querySelector("span.date");
        if (link !== null && date !== null) {
            found.entries.push(entryOf(textOf(date), link, ""));
        }
    }
    return JSON.stringify(found);
})())js";

}  // namespace csrc::check
