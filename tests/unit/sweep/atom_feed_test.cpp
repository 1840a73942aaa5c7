// SPDX-License-Identifier: MIT
#include "sweep/atom_feed.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "sweep/xml_text.hpp"

namespace csrc::sweep {
namespace {

// The time serves as the feed's own date only when there are no entries. The site is given without
// a trailing slash, while the feed's id and link carry one.
const FeedSource source{"https://www.csrc.gov.cn", "csrc-monitor 0.1.0", "2026-12-18T09:30:02+08:00"};

// Sets the last two times of the entry to the same value, as these tests only vary when an entry
// was first seen.
SeenEntry entry(std::string_view url, std::string_view title, std::string_view date, std::string_view firstSeen) {
    return SeenEntry{core::Text{url}, core::Text{title}, core::Text{date}, core::Text{firstSeen},
                     core::Text{firstSeen}};
}

// The titles of the feed's entries, in order.
std::vector<core::Text> titles(const core::Text& feed) {
    // Searching from each "<entry>" skips the feed's own title, which comes before the first one.
    // The 7 is the length of "<title>", and the texts are returned as escaped in the feed.
    std::vector<core::Text> found;
    for (std::size_t at = feed.find("<entry>"); at != core::Text::npos; at = feed.find("<entry>", at + 1)) {
        const std::size_t start = feed.find("<title>", at) + 7;
        found.push_back(feed.substr(start, feed.find("</title>", start) - start));
    }
    return found;
}

TEST(AtomFeed, WritesEachEntryWithItsLinkRegionTitleAndDates) {
    SeenEntries seen;
    seen["上海"] = SeenRegion{"2026-12-01T09:30:00+08:00",
                              {entry("https://www.csrc.gov.cn/shanghai/c1/content_2.shtml?a=1&b=2", "关于<某>公司",
                                     "2026-12-17", "2026-12-18T09:30:02+08:00")}};
    // Comparing the whole text also fixes the order of the elements and the indentation. The date
    // becomes midnight at +08:00 in published, and updated is when the entry was first seen; the
    // region's own time, 2026-12-01, appears nowhere.
    EXPECT_EQ(atomFeed(seen, source),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n"
              "  <id>https://www.csrc.gov.cn/</id>\n"
              "  <title>证监会行政处罚信息（新条目）</title>\n"
              "  <updated>2026-12-18T09:30:02+08:00</updated>\n"
              "  <link rel=\"alternate\" href=\"https://www.csrc.gov.cn/\"/>\n"
              "  <author><name>csrc-monitor</name></author>\n"
              "  <generator>csrc-monitor 0.1.0</generator>\n"
              "  <entry>\n"
              "    <id>https://www.csrc.gov.cn/shanghai/c1/content_2.shtml?a=1&amp;b=2</id>\n"
              "    <title>上海：关于&lt;某&gt;公司</title>\n"
              "    <link rel=\"alternate\" href=\"https://www.csrc.gov.cn/shanghai/c1/content_2.shtml?a=1&amp;b=2\"/>\n"
              "    <published>2026-12-17T00:00:00+08:00</published>\n"
              "    <updated>2026-12-18T09:30:02+08:00</updated>\n"
              "  </entry>\n"
              "</feed>\n");
}

TEST(AtomFeed, PutsTheEntriesFirstSeenMostRecentlyFirstAndKeepsTheNewest) {
    SeenEntries seen;
    // The baseline of two regions, then one new entry with an older date.
    seen["北京"] = SeenRegion{"",
                              {entry("https://x/b2", "b2", "2026-12-10", "2026-12-01T09:30:00+08:00"),
                               entry("https://x/b1", "b1", "2026-11-01", "2026-12-01T09:30:00+08:00")}};
    seen["证监会总站"] = SeenRegion{"", {entry("https://x/h1", "h1", "2026-12-10", "2026-12-01T09:30:00+08:00")}};
    seen["上海"] = SeenRegion{"", {entry("https://x/s9", "s9", "2025-06-30", "2026-12-18T09:30:02+08:00")}};
    // s9 leads because it was first seen last, though its own date is the oldest. The other three
    // were first seen together, so their dates decide: h1 and b2 of 10 December come before b1 of
    // 1 November, and of that equal pair 证监会总站 stands ahead of 北京.
    EXPECT_EQ(titles(atomFeed(seen, source)),
              (std::vector<core::Text>{"上海：s9", "证监会总站：h1", "北京：b2", "北京：b1"}));
    // The limit is applied after sorting, so it drops the entries at the end and not those of
    // whichever region comes last in the map.
    EXPECT_EQ(titles(atomFeed(seen, source, 2)), (std::vector<core::Text>{"上海：s9", "证监会总站：h1"}));
}

TEST(AtomFeed, OrdersByTheMomentAcrossTimeZonesAndGivesALinkInTwoRegionsOneEntry) {
    SeenEntries seen;
    // 10:00 in Beijing is 02:00 UTC: earlier than 03:00Z, though its text sorts later.
    seen["上海"] = SeenRegion{"",
                              {entry("https://x/shared", "共同", "2026-12-17", "2026-12-18T10:00:00+08:00"),
                               entry("https://x/s1", "s1", "2026-12-17", "2026-12-18T10:00:00+08:00")}};
    seen["北京"] = SeenRegion{"",
                              {entry("https://x/b1", "b1", "2026-12-17", "2026-12-18T03:00:00Z"),
                               entry("HTTP://X/shared#top", "共同", "2026-12-17", "2026-12-18T04:00:00Z")}};
    const core::Text feed = atomFeed(seen, source);
    // In UTC, b1 was first seen at 03:00 and s1 at 02:00. The shared link was seen at 02:00 in 上海
    // and at 04:00 in 北京; the earlier time counts, so it comes after b1. The two spellings are one
    // link because the case of scheme and host and the part after "#" do not matter.
    EXPECT_EQ(titles(feed), (std::vector<core::Text>{"北京：b1", "北京、上海：共同", "上海：s1"}));
    // The "<link" on the next line ties the match to the feed's own date, because an entry's
    // updated is followed by its closing tag.
    EXPECT_NE(feed.find("  <updated>2026-12-18T03:00:00Z</updated>\n  <link"), core::Text::npos)
        << "the feed is as new as its newest entry";
    EXPECT_NE(feed.find("<id>https://x/shared</id>\n    <title>北京、上海：共同</title>"), core::Text::npos)
        << "one entry, when it was first seen anywhere: " << feed;
    // The first and the last match being at the same place means that the id occurs exactly once.
    EXPECT_EQ(feed.find("<id>https://x/shared</id>"), feed.rfind("<id>https://x/shared</id>"));
    EXPECT_EQ(feed.find("shared#top</id>"), core::Text::npos);
}

TEST(AtomFeed, HoldsTwoHundredEntriesAtMost) {
    SeenEntries seen;
    // 37 regions with 20 entries each make 740, well over the limit. Each link is different, so
    // none are merged and only the limit can bring the number down.
    for (int region = 0; region < 37; ++region) {
        SeenRegion& seenRegion = seen["r" + std::to_string(region)];
        for (int n = 0; n < 20; ++n) {
            seenRegion.entries.push_back(entry("https://x/" + std::to_string(region) + "/" + std::to_string(n), "t",
                                               "2026-12-18", "2026-12-18T09:30:02+08:00"));
        }
    }
    EXPECT_EQ(titles(atomFeed(seen, source)).size(), feedEntryLimit);
}

TEST(AtomFeed, AnEmptySeenEntriesIsAFeedOfNowWithoutEntries) {
    const core::Text feed = atomFeed({}, source);
    // With no newest entry to take the date from, the feed falls back on the time given in the
    // source.
    EXPECT_NE(feed.find("<updated>2026-12-18T09:30:02+08:00</updated>"), core::Text::npos);
    EXPECT_EQ(feed.find("<entry>"), core::Text::npos);
    EXPECT_TRUE(feed.ends_with("</feed>\n"));
}

TEST(AtomFeed, LeavesOutAPublishedDateItCannotRead) {
    SeenEntries seen;
    // "2026-12" has no day, so no full timestamp can be made of it, and the element is left out.
    seen["上海"] = SeenRegion{"", {entry("https://x/1", "t", "2026-12", "2026-12-18T09:30:02+08:00")}};
    EXPECT_EQ(atomFeed(seen, source).find("<published>"), core::Text::npos);
}

TEST(XmlText, EscapesMarkupAndDropsWhatXmlCannotHold) {
    EXPECT_EQ(xmlEscaped("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
    // The bars show what was dropped between them: the control characters 0x01 and 0x1F, then
    // U+FFFE and U+FFFF, leave four bars in a row. Tab, line feed, carriage return and U+FFFD are
    // allowed in XML and stay.
    EXPECT_EQ(xmlEscaped("tab\tline\ncr\r|\x01\x1f|\xEF\xBF\xBE|\xEF\xBF\xBF|\xEF\xBF\xBD"),
              "tab\tline\ncr\r||||\xEF\xBF\xBD");
    EXPECT_EQ(xmlEscaped("沪〔2026〕1号"), "沪〔2026〕1号");
}

}  // namespace
}  // namespace csrc::sweep
