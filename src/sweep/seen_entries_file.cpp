// SPDX-License-Identifier: MIT
#include "sweep/seen_entries_file.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

namespace csrc::sweep {

namespace {

using Json = nlohmann::json;

// Thrown only inside parseSeenEntries, to leave a nested read at its first fault.
struct ShapeFault {
    // parseSeenRecord hands this on unchanged as the why of UnreadableSeenEntries, so it keeps to
    // one line.
    core::Text why;
};

// The reference points into the document and lives as long as it does. A member written as null
// counts as present; callers rely on that to tell "url":null from a url left out.
const Json& member(const Json& object, std::string_view name, const core::Text& where) {
    const auto found = object.find(name);
    if (found == object.end()) {
        throw ShapeFault{where + " has no \"" + core::Text{name} + "\""};
    }
    return *found;
}

// The where text is the path to the object, so a fault reads like "region 上海.entries[3].title is
// not a string". A null is refused as well, which is why callers test a url for null before coming
// here.
core::Text textMember(const Json& object, std::string_view name, const core::Text& where) {
    const Json& value = member(object, name, where);
    if (!value.is_string()) {
        throw ShapeFault{where + "." + core::Text{name} + " is not a string"};
    }
    return value.get<core::Text>();
}

SeenEntry entryFrom(const Json& value, const core::Text& where) {
    if (!value.is_object()) {
        throw ShapeFault{where + " is not an object"};
    }
    // An entry without a link has its identity written out; one with a link
    // is known by it.
    const Json& url = member(value, "url", where);
    // The braces read the members from left to right, so the url is the first to fault. Title
    // comes before date here and after it in listEntryFrom; both are texts, so a swap would
    // compile unnoticed.
    SeenEntry entry{url.is_null() ? std::nullopt : std::optional<core::Text>{textMember(value, "url", where)},
                    textMember(value, "title", where), textMember(value, "date", where),
                    textMember(value, "firstSeen", where), textMember(value, "lastSeen", where)};
    if (entry.url) {
        if (entry.url->empty()) {
            throw ShapeFault{where + ".url is empty"};
        }
    } else {
        // Read only when the url is null. An "identity" beside a url is ignored, not refused.
        entry.linklessIdentity = textMember(value, "identity", where);
        if (entry.linklessIdentity.empty()) {
            throw ShapeFault{where + ".identity is empty"};
        }
    }
    // The distance from a time to itself is not used; the question is only whether one can be
    // told, which needs a date at the start of the text.
    for (const core::Text* const time : {&entry.firstSeen, &entry.lastSeen}) {
        if (!daysBetween(*time, *time)) {
            throw ShapeFault{where + " has a time that does not begin with a date: \"" + *time + "\""};
        }
    }
    return entry;
}

// Reads "format" before "regions", so that a file of another format is refused for its format and
// not for some difference in its shape. Members with other names, "pending" among them, are passed
// over.
SeenEntries seenEntriesFrom(const Json& document) {
    if (!document.is_object()) {
        throw ShapeFault{"the file is not a JSON object"};
    }
    const Json& format = member(document, "format", "the file");
    // Compared as the number written: 4294967297 is not 1.
    if (!format.is_number_unsigned() || format.get<std::uint64_t>() != static_cast<std::uint64_t>(seenEntriesFormat)) {
        // dump() can print a value of whatever type was found: a format written as 1.0 is a float,
        // so it is refused as "1.0, not 1".
        throw ShapeFault{"its format is " + format.dump() + ", not " + std::to_string(seenEntriesFormat)};
    }
    const Json& regions = member(document, "regions", "the file");
    if (!regions.is_object()) {
        throw ShapeFault{"\"regions\" is not an object"};
    }
    SeenEntries seen;
    for (const auto& [name, value] : regions.items()) {
        const core::Text where = "region " + name;
        if (!value.is_object()) {
            throw ShapeFault{where + " is not an object"};
        }
        // firstRun has only to be a text; the check for a leading date is made on the times of the
        // entries alone.
        SeenRegion region{textMember(value, "firstRun", where), {}, false};
        const Json& entries = member(value, "entries", where);
        if (!entries.is_array()) {
            throw ShapeFault{where + ".entries is not an array"};
        }
        region.entries.reserve(entries.size());
        for (std::size_t at = 0; at < entries.size(); ++at) {
            region.entries.push_back(entryFrom(entries[at], where + ".entries[" + std::to_string(at) + "]"));
        }
        // A Json object holds each name once, so emplace meets no region already there.
        seen.emplace(name, std::move(region));
    }
    return seen;
}

// Relies on recordFrom having checked that the value is an object. A null url is enough here: a
// pending entry carries no identity.
check::ListEntry listEntryFrom(const Json& value, const core::Text& where) {
    const Json& url = member(value, "url", where);
    check::ListEntry entry{textMember(value, "date", where), textMember(value, "title", where),
                           url.is_null() ? std::nullopt : std::optional<core::Text>{textMember(value, "url", where)},
                           textMember(value, "number", where)};
    if (entry.url && entry.url->empty()) {
        throw ShapeFault{where + ".url is empty"};
    }
    return entry;
}

// The regions are read first, so a fault in them is told before one in "pending".
SeenRecord recordFrom(const Json& document) {
    SeenRecord record{seenEntriesFrom(document), {}};
    const auto pending = document.find("pending");
    if (pending == document.end()) {
        return record;
    }
    if (!pending->is_object()) {
        throw ShapeFault{"\"pending\" is not an object"};
    }
    for (const auto& [channel, entries] : pending->items()) {
        const core::Text where = "pending." + channel;
        if (!entries.is_array()) {
            throw ShapeFault{where + " is not an array"};
        }
        // The subscript makes the channel even when its array is empty, so such a channel stays in
        // the record and is written back.
        std::vector<PendingEntry>& due = record.pending[channel];
        for (std::size_t at = 0; at < entries.size(); ++at) {
            const core::Text item = where + "[" + std::to_string(at) + "]";
            if (!entries[at].is_object()) {
                throw ShapeFault{item + " is not an object"};
            }
            // The region is taken as written, without asking whether "regions" has it.
            due.push_back(PendingEntry{textMember(entries[at], "region", item), listEntryFrom(entries[at], item),
                                       textMember(entries[at], "since", item)});
        }
    }
    return record;
}

}  // namespace

// Text that is not JSON makes Json::parse throw a Json::exception, and a wrong shape makes the
// readers throw ShapeFault; both become a returned value. Other exceptions, such as running out of
// memory, pass through.
std::variant<SeenRecord, UnreadableSeenEntries> parseSeenRecord(const core::Text& text) {
    try {
        return recordFrom(Json::parse(text));
    } catch (const Json::exception& fault) {
        return UnreadableSeenEntries{fault.what()};
    } catch (const ShapeFault& fault) {
        return UnreadableSeenEntries{fault.why};
    }
}

// Writes what recordFrom reads, so a change to a member's name or type has to be made on both
// sides. Json keeps its members sorted by name, whatever their order in the code below.
core::Text seenRecordText(const SeenRecord& record) {
    // A Json made without a value is null. With no region to add, it would be written as
    // "regions":null, which the reader refuses; the same holds for the array of a region without
    // entries.
    Json regions = Json::object();
    for (const auto& [name, region] : record.regions) {
        Json entries = Json::array();
        for (const SeenEntry& entry : region.entries) {
            Json written = {{"url", entry.url ? Json(*entry.url) : Json(nullptr)},
                            {"title", entry.title},
                            {"date", entry.date},
                            {"firstSeen", entry.firstSeen},
                            {"lastSeen", entry.lastSeen}};
            if (!entry.url) {
                written["identity"] = entry.linklessIdentity;
            }
            entries.push_back(std::move(written));
        }
        regions[name] = {{"firstRun", region.firstRun}, {"entries", std::move(entries)}};
    }
    Json document = {{"format", seenEntriesFormat}, {"regions", std::move(regions)}};
    // Left out when there is no channel, which recordFrom reads as nothing pending.
    if (!record.pending.empty()) {
        Json pending = Json::object();
        for (const auto& [channel, entries] : record.pending) {
            Json due = Json::array();
            for (const PendingEntry& entry : entries) {
                due.push_back({{"region", entry.region},
                               {"url", entry.entry.url ? Json(*entry.entry.url) : Json(nullptr)},
                               {"title", entry.entry.title},
                               {"date", entry.entry.date},
                               {"number", entry.entry.number},
                               {"since", entry.since}});
            }
            pending[channel] = std::move(due);
        }
        document["pending"] = std::move(pending);
    }
    // A text that is not UTF-8 is written with replacement characters rather
    // than failing the whole record.
    return document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace csrc::sweep
