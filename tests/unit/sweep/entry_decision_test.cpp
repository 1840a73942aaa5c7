// SPDX-License-Identifier: MIT
// What a new entry's decision adds where the entry is shown: the line of the
// notification after its region, the watch list's hits first, and the
// fields of its JSON object.
#include "sweep/entry_decision.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

#include "sweep/news_report.hpp"
#include "sweep/seen_entries.hpp"
#include "sweep/sweep_report.hpp"

namespace csrc::sweep {
namespace {

using check::CheckResult;
using check::ListEntry;

TEST(EntryDecision, TenThousandsOfYuanHaveNoTrailingZeros) {
    // The decimal point moves four places to the left with no digit lost: 41412.79 becomes
    // 4.141279. Zeros at the end go only after the point, so 1200000.10 gives 120.00001 while
    // 100000000 keeps those of 10000.
    const std::vector<std::pair<core::Text, core::Text>> cases{
        {"600000", "60"},       {"15000", "1.5"},   {"41412.79", "4.141279"},    {"5000", "0.5"},
        {"100000000", "10000"}, {"0.5", "0.00005"}, {"1200000.10", "120.00001"},
    };
    for (const auto& [yuan, shown] : cases) {
        EXPECT_EQ(tenThousandsOf(yuan), shown) << yuan;
    }
}

// Builds a decision that was read from text, with the given parties and fine; measures and roles
// are left for the test to add.
EntryDecision decisionOf(std::vector<core::Text> names, std::optional<core::Text> fine) {
    EntryDecision decision;
    decision.hasText = true;
    for (const core::Text& name : names) {
        // The size is in bytes, three for each of these characters: 甲某 has 6 and counts as a
        // person, 某某股份有限公司 has 24 and counts as a company. A person's name of four characters
        // would already be 12 bytes and be taken for a company.
        decision.parties.push_back(DecisionParty{name, name.size() < 12, {}, std::nullopt});
    }
    decision.fine = std::move(fine);
    return decision;
}

TEST(EntryDecision, NamesTheFirstPartyEveryPartysCountAndTheFine) {
    EntryDecision attachment;
    attachment.attachments = {DecisionAttachment{"决定书.pdf", "https://x/a.pdf"}};
    // The number counts all the parties, the first one included, and is left out when there is
    // only one. Without a party the line stays empty even if a fine is known, and a decision with
    // nothing but an attachment points to that.
    const std::vector<std::pair<EntryDecision, core::Text>> cases{
        {decisionOf({"某某股份有限公司", "甲某", "乙某"}, "600000"), "某某股份有限公司等 3 人，罚款 60 万元"},
        {decisionOf({"甲某"}, "15000"), "甲某，罚款 1.5 万元"},
        {decisionOf({"某某股份有限公司", "甲某"}, std::nullopt), "某某股份有限公司等 2 人"},
        {attachment, "见附件"},
        {decisionOf({}, "600000"), ""},
    };
    for (const auto& [decision, line] : cases) {
        EXPECT_EQ(decisionLine(decision), line) << line;
    }
}

// A region's check with the given new entries and newsAsked set. Decisions and watch hits start
// empty, and their own flags are left for the test to set.
RegionCheck withNews(std::vector<ListEntry> news) {
    RegionCheck check{0, "上海", "https://www.csrc.gov.cn/r", {CheckResult::otherDay, "2026-12-16", "", ""}};
    check.newEntries = std::move(news);
    check.newsAsked = true;
    return check;
}

TEST(EntryDecision, TheNotificationNamesTheDecisionAfterTheRegionAndTheWatchHitsFirst) {
    const ListEntry read{"2026-12-18", "沪〔2026〕4号", "https://www.csrc.gov.cn/a", ""};
    const ListEntry attached{"2026-12-18", "沪〔2026〕5号", "https://www.csrc.gov.cn/b", ""};
    const ListEntry plain{"2026-12-18", "沪〔2026〕6号", "https://www.csrc.gov.cn/c", ""};
    RegionCheck check = withNews({read, attached, plain});
    // Decisions and watch hits are filed under entryIdentity of the entry, so an entry without a
    // key in the map, like the plain one below, simply has none.
    check.decisions.emplace(entryIdentity(read), decisionOf({"某某股份有限公司", "甲某", "乙某"}, "600000"));
    EntryDecision attachment;
    attachment.attachments = {DecisionAttachment{"决定书.pdf", "https://x/a.pdf"}};
    check.decisions.emplace(entryIdentity(attached), attachment);
    check.watchHits.emplace(entryIdentity(read), std::vector<core::Text>{"甲某", "某某股份有限公司"});
    check.watchHits.emplace(entryIdentity(plain), std::vector<core::Text>{"甲某"});
    const std::optional<NewsNotification> notice = newsNotification(std::vector<RegionCheck>{check});
    ASSERT_TRUE(notice);
    // 甲某 is hit by two entries but named once in the first line. A decision with parties replaces
    // the entry's title, an attachment is added after the title, and an entry without a decision
    // shows the title alone.
    EXPECT_EQ(notice->body.plain,
              "关注名单：甲某、某某股份有限公司\n上海：某某股份有限公司等 3 人，罚款 60 万元\n"
              "上海：沪〔2026〕5号，见附件\n上海：沪〔2026〕6号");
}

TEST(EntryDecision, TheJsonOfANewEntryGivesItsDecisionNullOrEmptyWhenNoneWasRead) {
    const ListEntry read{"2026-12-18", "沪〔2026〕4号", "https://www.csrc.gov.cn/a", ""};
    const ListEntry unread{"2026-12-18", "沪〔2026〕5号", "https://www.csrc.gov.cn/b", ""};
    RegionCheck check = withNews({read, unread});
    EntryDecision decision = decisionOf({"某某股份有限公司", "甲某"}, "41412.79");
    // The years of a ban are text here because they may also be "lifetime"; in the JSON below "10"
    // becomes the number 10 and "lifetime" stays a string.
    decision.parties[0].measures = {DecisionMeasure{"marketBan", std::nullopt, "10"},
                                    DecisionMeasure{"fine", "41412.79", std::nullopt}};
    decision.parties[1].role = "某某股份有限公司董事长";
    // More digits than a floating-point value holds.
    decision.confiscation = "92233720368547758.07";
    decision.decisionDate = "2026-12-08";
    decision.measures = {DecisionMeasure{"marketBan", std::nullopt, "lifetime"}};
    decision.attachments = {DecisionAttachment{"决定书.pdf", "https://x/a.pdf"}};
    check.decisions.emplace(entryIdentity(read), decision);
    check.watchHits.emplace(entryIdentity(read), std::vector<core::Text>{"某某股份有限公司"});

    const auto newEntries = [](const RegionCheck& shown) {
        return nlohmann::json::parse(jsonLine(shown)).at("newEntries");
    };
    // A run that read no decision and screened nothing gives the entries as they were.
    EXPECT_EQ(newEntries(check)[0].size(), 4U);

    check.decisionsAsked = true;
    check.watchAsked = true;
    const nlohmann::json entries = newEntries(check);
    EXPECT_EQ(entries[0].at("parties"), nlohmann::json::parse(R"([{"name": "某某股份有限公司", "kind": "company",
        "role": null, "measures": [{"kind": "marketBan", "amount": null, "banYears": 10},
                                   {"kind": "fine", "amount": 41412.79, "banYears": null}]},
        {"name": "甲某", "kind": "person", "role": "某某股份有限公司董事长", "measures": []}])"));
    EXPECT_EQ(entries[0].at("fine"), 41412.79);
    EXPECT_EQ(entries[0].at("decisionDate"), "2026-12-08");
    EXPECT_EQ(entries[0].at("measures"),
              nlohmann::json::parse(R"([{"kind": "marketBan", "amount": null, "banYears": "lifetime"}])"));
    EXPECT_EQ(entries[0].at("attachments"),
              nlohmann::json::parse(R"([{"name": "决定书.pdf", "url": "https://x/a.pdf"}])"));
    EXPECT_EQ(entries[0].at("watchHits"), nlohmann::json::parse(R"(["某某股份有限公司"])"));
    // The entry that was not read has the same keys as the other one, so a consumer need not test
    // for them: lists are empty, and the single values checked next are null.
    for (const char* const empty : {"parties", "measures", "attachments", "watchHits"}) {
        EXPECT_EQ(entries[1].at(empty), nlohmann::json::array()) << empty;
    }
    for (const char* const none : {"fine", "confiscation", "decisionDate"}) {
        EXPECT_TRUE(entries[1].at(none).is_null()) << none;
    }
    // Searched in the raw line, because parsing would round the 19 digits to a floating-point
    // value and hide any loss.
    EXPECT_NE(jsonLine(check).find("\"fine\":41412.79,\"confiscation\":92233720368547758.07,"), core::Text::npos)
        << "the amounts as exact as they were read";
}

}  // namespace
}  // namespace csrc::sweep
