// SPDX-License-Identifier: MIT
#pragma once

// What the list service answered a request for one page, read from what the
// request script handed back (list_request.hpp), and how a backfill takes
// it: a page of the list with the service's total and its rows as entries,
// each with the decision's text where the row holds it, or an answer refused as a site holding back requests answers
// (an HTTP error, a web page or nothing where JSON was asked for, JSON cut short, a total of 0 after a list that had
// entries, no answer), or a page that names no channel to ask.

#include <cstdint>
#include <optional>
#include <vector>

#include "check/list_entry.hpp"
#include "check/site_address.hpp"
#include "core/browser_component.hpp"
#include "core/text.hpp"

namespace csrc::backfill {

// A row of the list, as the sweep reads the same entry from the list page:
// the link resolved against the page and kept in the form the site serves
// it, the date as YYYY-MM-DD, the title and 文号 on one line.
struct ServiceRow {
    check::ListEntry entry;
    std::optional<core::Text> manuscriptId;  // the site's record id, where the service gives one
    // The decision's text the row carries, when it is long enough to be the
    // decision itself (row_content.hpp).
    std::optional<core::Text> decision{};
    bool operator==(const ServiceRow&) const = default;
};

struct ListPage {
    std::int64_t total = 0;  // the entries of the whole list, as the service reports them
    std::vector<ServiceRow> rows;
    bool operator==(const ListPage&) const = default;
};

struct ServiceAnswer {
    enum class Kind { page, refused, noChannel };
    Kind kind = Kind::refused;
    ListPage page;   // Kind::page
    core::Text why;  // otherwise: one line, translated
    // The page no longer answers scripts (the request's limit ended its
    // process) or could not run the request: it is loaded again first.
    bool reload = false;
};

struct AnswerContext {
    // The total an earlier page of this list gave; a total of 0 after it is
    // the site's, not the list's.
    std::optional<std::int64_t> knownTotal;
    core::Text siteHost;
    check::OriginReader originOf;
};

ServiceAnswer readServiceAnswer(const core::ScriptResult& result, const AnswerContext& context);

// A link of the service resolved against the page's address, as the page
// resolves a link it shows: absolute, protocol-relative, from the root, or
// relative to the page's folder. Empty stays empty.
core::Text resolvedLink(std::string_view link, std::string_view base);

}  // namespace csrc::backfill
