// SPDX-License-Identifier: MIT
#include "sweep/atom_feed.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <vector>

#include "check/check_outcome.hpp"
#include "check/date_forms.hpp"
#include "check/region_directory.hpp"
#include "sweep/sweep_texts.hpp"
#include "sweep/time_stamp.hpp"
#include "sweep/xml_text.hpp"

namespace csrc::sweep {

namespace {

// The lists' dates are the regulator's, in China time.
constexpr std::string_view publishedTime = "T00:00:00+08:00";

// One link, however many regions list it.
struct FeedItem {
    // These point at the region names inside the seen entries given to atomFeed, as entry does at
    // the records, so an item must not outlive them.
    std::vector<const core::Text*> regions;  // in the directory's order
    const SeenEntry* entry;                  // the region's record that saw it first
    std::optional<std::int64_t> firstSeen;   // its instant; none when the time cannot be read
    // The smallest place in the directory among the regions that list the link.
    std::size_t regionOrder;
    // The index within the region that first brought the link in; it stays the same when entry
    // moves to another region's record.
    std::size_t position;
};

// A region the directory lacks gets the number of names, one past the last index, and so sorts
// behind all known ones.
std::size_t directoryOrder(const core::Text& region) {
    const auto& names = check::regionDisplayNames;
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), region) - names.begin());
}

bool newerFirst(const FeedItem& a, const FeedItem& b) {
    // A time that cannot be read comes last, as the oldest.
    if (a.firstSeen != b.firstSeen) {
        // An empty optional compares less than any value, so with ">" the unreadable times end up
        // last.
        return a.firstSeen > b.firstSeen;
    }
    if (a.entry->date != b.entry->date) {
        return a.entry->date > b.entry->date;
    }
    if (a.regionOrder != b.regionOrder) {
        return a.regionOrder < b.regionOrder;
    }
    // Regions outside the directory share one order number; their names keep them apart.
    if (*a.regions.front() != *b.regions.front()) {
        return *a.regions.front() < *b.regions.front();
    }
    // Settles ties within one region by the order of its list. partial_sort is not stable, so
    // without this such entries could change places.
    return a.position < b.position;
}

// Only the text is escaped; the name is written as it stands and must be a valid element name.
core::Text element(std::string_view name, std::string_view text) {
    // Appended piece by piece: GCC 12 warns wrongly about overlapping copies
    // in a chain of "+" once it is inlined.
    core::Text written = "<";
    written.append(name).append(">").append(xmlEscaped(text)).append("</").append(name).append(">");
    return written;
}

// An entry without a link still needs an id that stays the same from feed
// to feed: a URN of its region and identity, hashed (FNV-1a, 64 bits).
core::Text linklessId(const core::Text& region, const SeenEntry& entry) {
    std::uint64_t hash = 14695981039346656037ULL;
    // The separator keeps region "ab" with identity "c" apart from "a" with "bc".
    for (const char c : region + "\x1f" + entry.linklessIdentity) {
        // The cast matters for bytes above 127: a signed char would be sign-extended and change
        // the upper bits, so ids would differ between platforms.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    // Sixteen hex digits and the closing null.
    std::array<char, 17> hex{};
    std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(hash));
    return "urn:csrc-monitor:entry:" + core::Text{hex.data()};
}

}  // namespace

core::Text atomFeed(const SeenEntries& seen, const FeedSource& source, std::size_t limit) {
    std::vector<FeedItem> items;
    std::unordered_map<core::Text, std::size_t> byLink;
    for (const auto& [region, seenRegion] : seen) {
        const std::size_t order = directoryOrder(region);
        for (std::size_t position = 0; position < seenRegion.entries.size(); ++position) {
            const SeenEntry& entry = seenRegion.entries[position];
            const std::optional<std::int64_t> firstSeen = instantOf(entry.firstSeen);
            if (entry.url) {
                // The map holds an index, not a pointer, because items may move its elements as it
                // grows. items.size() is the index that the push_back below then fills, so nothing
                // may be added in between.
                const auto [found, added] = byLink.emplace(entryIdentity(entry), items.size());
                if (!added) {
                    FeedItem& item = items[found->second];
                    item.regions.push_back(&region);
                    item.regionOrder = std::min(item.regionOrder, order);
                    // The earliest readable time wins, compared as an instant: 08:00+08:00 goes
                    // before 00:30Z, being 00:00Z. An unreadable time never replaces another
                    // record, and an equal one leaves the record found first.
                    if (firstSeen && (!item.firstSeen || *firstSeen < *item.firstSeen)) {
                        item.entry = &entry;
                        item.firstSeen = firstSeen;
                    }
                    continue;
                }
            }
            items.push_back(FeedItem{{&region}, &entry, firstSeen, order, position});
        }
    }
    // Must come before the items are sorted, since newerFirst compares the first region of each;
    // the title and the id of an entry without a link use this order too.
    for (FeedItem& item : items) {
        std::stable_sort(item.regions.begin(), item.regions.end(), [](const core::Text* a, const core::Text* b) {
            return directoryOrder(*a) < directoryOrder(*b);
        });
    }
    // Only the entries to be kept are put in order: of 5000 items with a limit of 200, the first
    // 200 are sorted and the rest dropped. The minimum keeps the middle iterator within the vector
    // when there are fewer.
    const std::size_t kept = std::min(limit, items.size());
    std::partial_sort(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(kept), items.end(), newerFirst);
    items.resize(kept);

    const core::Text siteAddress = source.siteHost + "/";
    // Relies on the sort above, which puts the entry first seen most recently at the front.
    const core::Text updated = items.empty() ? source.now : items.front().entry->firstSeen;
    core::Text feed = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
    feed += "  " + element("id", siteAddress) + "\n";
    feed += "  " + element("title", texts::feedTitle) + "\n";
    feed += "  " + element("updated", updated) + "\n";
    feed += "  <link rel=\"alternate\" href=\"" + xmlEscaped(siteAddress) + "\"/>\n";
    feed += "  <author>" + element("name", texts::feedAuthor) + "</author>\n";
    feed += "  " + element("generator", source.generatorText) + "\n";
    for (const FeedItem& item : items) {
        const SeenEntry& entry = *item.entry;
        feed += "  <entry>\n";
        core::Text regions;
        for (const core::Text* region : item.regions) {
            regions += (regions.empty() ? core::Text{} : core::Text{texts::sweepRegionSeparator}) + *region;
        }
        // An entry without a link is never merged, so its item has exactly one region and the id
        // rests on that.
        feed += "    " + element("id", entry.url ? *entry.url : linklessId(*item.regions.front(), entry)) + "\n";
        feed += "    " + element("title", regions + core::Text{texts::sweepTitleSeparator} + entry.title) + "\n";
        if (entry.url) {
            feed += "    <link rel=\"alternate\" href=\"" + xmlEscaped(*entry.url) + "\"/>\n";
        }
        // The fixed time is simply appended, so a date in another form would give no valid
        // timestamp; the element is left out then.
        if (check::hasDateForm(entry.date)) {
            feed += "    " + element("published", entry.date + core::Text{publishedTime}) + "\n";
        }
        feed += "    " + element("updated", entry.firstSeen) + "\n";
        feed += "  </entry>\n";
    }
    return feed + "</feed>\n";
}

}  // namespace csrc::sweep
