// SPDX-License-Identifier: MIT
#pragma once

// What the archive keeps and gives back: entries of the regions' lists,
// their deliveries, each region's backfill progress, and a search's filters.
// Every moment is a local ISO 8601 time with its offset, as the sweep writes
// it ("2026-12-18T09:30:02+08:00"); every date is YYYY-MM-DD.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/text.hpp"

namespace csrc::archive {

// An entry's row in the archive, stable for as long as the entry is kept.
enum class EntryId : std::int64_t {};

// An entry as a list, or the list service, gives it.
struct EntryRecord {
    core::Text region;    // as the drop-down names it
    core::Text identity;  // the caller's key for the entry, unique within its region (e.g. its link's identity)
    core::Text title;
    core::Text date;                         // YYYY-MM-DD, or empty when the list wrote no readable date
    core::Text number;                       // the 文号, or empty
    std::optional<core::Text> url;           // the entry's link
    std::optional<core::Text> manuscriptId;  // the site's record id, where the service gives one
    bool operator==(const EntryRecord&) const = default;
};

// An entry as the archive holds it.
struct StoredEntry {
    EntryId id{};
    EntryRecord record;
    core::Text firstSeen;  // when it was first upserted
    core::Text lastSeen;   // the latest moment it was upserted with
    bool operator==(const StoredEntry&) const = default;
};

struct Upserted {
    EntryId id{};
    bool isNew = false;  // not in its region's archive before
};

// How far a backfill of a region's whole list has come.
struct BackfillProgress {
    std::int64_t nextPage = 1;                  // the first page not yet read, counting from 1
    std::optional<std::int64_t> reportedTotal;  // the list service's total, when it gave one
    std::int64_t pagesRead = 0;
    bool finished = false;  // the list's end was reached
    core::Text updated;     // when this progress was saved
    bool operator==(const BackfillProgress&) const = default;
};

// A region's entries in the archive against what its list service reports.
struct RegionCoverage {
    core::Text region;
    std::int64_t archived = 0;
    std::optional<BackfillProgress> backfill;  // nothing before the region's first backfilled page
    bool operator==(const RegionCoverage&) const = default;
};

// What a decision's measure is, as the archive keeps it: its kind
// ("warning", "orderToCorrect", "confiscation", "fine", "marketBan"), its
// amount in yuan as exact decimal text ("600000", "1.5") where one was read,
// and a market ban's term ("10" years, or "lifetime") where one was read.
struct DetailMeasure {
    core::Text kind;
    std::optional<core::Text> amount;
    std::optional<core::Text> banTerm;
    bool operator==(const DetailMeasure&) const = default;
};

struct DetailParty {
    core::Text name;
    core::Text kind;  // "company" or "person"
    std::vector<DetailMeasure> measures;
    // What the text tells of the party beside its name, where it does: a
    // person's role (what follows 时任, as written) and year of birth, a
    // company's 统一社会信用代码. A decision kept by an earlier version has none.
    std::optional<core::Text> role;
    std::optional<int> birthYear;
    std::optional<core::Text> creditCode;
    bool operator==(const DetailParty&) const = default;
};

struct DetailAttachment {
    core::Text name;
    core::Text url;
    bool operator==(const DetailAttachment&) const = default;
};

// Where a decision's text was read.
enum class DetailSource { listContent, detailPage };

// What was read of the decision behind an entry, and how the reading went.
// A reading that failed keeps its reason and what earlier readings found.
struct EntryDetails {
    DetailSource source = DetailSource::detailPage;
    std::optional<core::Text> text;  // the body's text; nothing when none was read
    std::vector<DetailParty> parties;
    std::vector<DetailMeasure> measures;  // laid on no party by name
    std::optional<core::Text> fine;       // the totals in yuan, exact decimal text
    std::optional<core::Text> confiscation;
    std::optional<core::Text> decisionDate;    // YYYY-MM-DD
    std::optional<core::Text> documentNumber;  // the 文号 the page or the text gives
    std::vector<DetailAttachment> attachments;
    std::optional<core::Text> failure;  // why the latest reading failed; nothing when it did not
    std::int64_t attempts = 0;          // readings made so far
    core::Text lastAttempt;             // when the latest was made (a moment)
    bool operator==(const EntryDetails&) const = default;
};

struct SearchQuery {
    // Found in the title, the 文号, the decision's text or a party's name
    // as a substring, letter case aside for
    // ASCII; the spaces at its ends do not count. Empty: every entry the
    // other filters let through.
    core::Text text;
    std::vector<core::Text> regions;   // any of these; empty: every region
    core::Text from;                   // YYYY-MM-DD or empty; an entry with no date is then left out
    core::Text to;                     // YYYY-MM-DD or empty, inclusive; likewise
    std::optional<std::size_t> limit;  // at most this many, the newest
};

}  // namespace csrc::archive
