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

// Whether the list has come: "list" when the penalty table holds an entry
// row, or else the span list (or, on a page with neither container, the
// page) holds a date element; "waiting" when a container is there but still
// empty; "none" when the page shows neither container nor date. Read with
// the DOM alone; ASCII only, as the survey below.
inline constexpr std::string_view listPresenceProbe = R"js((function () {
    var table = document.querySelector("#codeId_list table");
    if (table !== null) {
        for (var i = 0; i < table.rows.length; ++i) {
            var cells = table.rows[i].cells;
            if (cells.length >= 4 && cells[1].querySelector("a") !== null) {
                return "list";
            }
        }
        return "waiting";
    }
    var list = document.querySelector("ul#list");
    if (list !== null) {
        return list.querySelector("span.date") !== null ? "list" : "waiting";
    }
    return document.querySelector("span.date") !== null ? "list" : "none";
})())js";

// What the page shows of its list, as JSON, read with the DOM alone (no
// jQuery): which list containers are there, how many span dates, the page's
// channelid meta, which container is the list, the date of its first entry,
// and up to 20 of its entries in the list's order. The penalty table is the
// list where the page has it (a date elsewhere on the page, in a box of news
// beside it, is not the list's); else the span list. Entry rows of the table
// have a link in their second cell, the 文号 in the third and the date in the
// fourth; the header row has none. An item of the span list is an entry by
// its date, with or without a link. Each entry keeps its link as written
// (href) and as the page resolves it (url), whatever it points to. ASCII
// only: the Windows engine takes scripts through the GBK code page.
inline constexpr std::string_view listSurveyScript = R"js((function () {
    function textOf(node) {
        return node ? String(node.innerText === undefined ? node.textContent : node.innerText) : "";
    }
    function entryOf(dateText, link, number, text) {
        var href = link === null ? null : link.getAttribute("href");
        return {date: dateText, title: link === null ? text : (link.getAttribute("title") || textOf(link)),
                href: href === null ? "" : String(href), url: href === null ? "" : String(link.href),
                number: number};
    }
    var table = document.querySelector("#codeId_list table");
    var list = document.querySelector("ul#list");
    var found = {spanList: list !== null, table: table !== null,
                 spanDates: document.querySelectorAll("span.date").length, layout: "none", firstDate: null,
                 channel: null, entries: []};
    var meta = document.querySelector("meta[name=channelid]");
    if (meta !== null) {
        found.channel = String(meta.getAttribute("content") || "");
    }
    if (table !== null) {
        found.layout = "table";
        for (var i = 0; i < table.rows.length; ++i) {
            var cells = table.rows[i].cells;
            var link = cells.length >= 4 ? cells[1].querySelector("a") : null;
            if (link === null) {
                continue;
            }
            if (found.firstDate === null) {
                found.firstDate = textOf(cells[3]);
            }
            if (found.entries.length < 20) {
                found.entries.push(entryOf(textOf(cells[3]), link, textOf(cells[2]), ""));
            }
        }
    } else if (list !== null) {
        found.layout = "spanList";
        var items = list.querySelectorAll("li");
        for (var j = 0; j < items.length; ++j) {
            var date = items[j].querySelector("span.date");
            if (date === null) {
                continue;
            }
            if (found.firstDate === null) {
                found.firstDate = textOf(date);
            }
            if (found.entries.length < 20) {
                var rest = textOf(items[j]).replace(textOf(date), "");
                found.entries.push(entryOf(textOf(date), items[j].querySelector("a"), "", rest));
            }
        }
    }
    return JSON.stringify(found);
})())js";

}  // namespace csrc::check
