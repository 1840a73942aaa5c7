// SPDX-License-Identifier: MIT
// The decisions behind the entries: kept with every field and read back
// after the archive was closed, replaced by a later reading, retried while
// their readings fail, and found by the search through their texts and
// their parties' names.
#include <gtest/gtest.h>

#include <algorithm>

#include "archive_testing.hpp"

namespace csrc::testing {
namespace {

using archive::Archive;
using archive::DetailAttachment;
using archive::DetailMeasure;
using archive::DetailParty;
using archive::DetailSource;
using archive::EntryDetails;
using archive::EntryId;
using archive::Failure;
using archive::StoredEntry;
using archive::WriteTransaction;

constexpr const char* noon = "2026-12-18T12:00:00+08:00";
constexpr const char* evening = "2026-12-18T20:00:00+08:00";

// A successful reading with nearly every field set; only the failure stays unset. The two parties
// complement each other: what is absent in the one is present in the other, so both the filled and
// the empty state of each optional party field go through the archive.
EntryDetails readDecision() {
    EntryDetails details;
    details.source = DetailSource::detailPage;
    details.text = "当事人：甲乙科技股份有限公司。\n当事人：丙某，男。\n我会决定：对甲乙科技股份有限公司罚款50万元。";
    // The company carries two measures, one without an amount and one with "500000", so the number
    // of measures for a party and their order are compared too.
    details.parties = {
        DetailParty{
            "甲乙科技股份有限公司",
            "company",
            {DetailMeasure{"warning", std::nullopt, std::nullopt}, DetailMeasure{"fine", "500000", std::nullopt}},
            std::nullopt,
            std::nullopt,
            "91330108MA27Y3K8DQ"},
        DetailParty{"丙某",
                    "person",
                    {DetailMeasure{"marketBan", std::nullopt, "lifetime"}},
                    "甲乙科技董事长",
                    1971,
                    std::nullopt},
    };
    // This measure belongs to no party. It has to come back in the decision's own list and not
    // under one of the parties.
    details.measures = {DetailMeasure{"confiscation", "1234.5", std::nullopt}};
    details.fine = "500000";
    details.confiscation = "1234.5";
    details.decisionDate = "2026-12-10";
    details.documentNumber = "〔2026〕12号";
    details.attachments = {DetailAttachment{"决定书.pdf", "https://www.csrc.gov.cn/a/决定书.pdf"}};
    details.attempts = 1;
    details.lastAttempt = noon;
    return details;
}

// Commits in a transaction of its own, so the id is valid for later transactions. The region is
// fixed, so each call on one archive needs another identity; a repeated one would give back the
// entry already there.
EntryId addEntry(Archive& archive, const std::string& identity, const std::string& title) {
    EntryId id{};
    inTransaction(archive, [&](WriteTransaction& transaction) {
        id = valueOf(archive.upsertEntry(transaction, entry("上海", identity, title, "2026-12-18"), noon)).id;
    });
    return id;
}

// Titles stand for the entries in the expectations, in the order in which the archive gave them.
std::vector<std::string> titlesOf(const std::vector<StoredEntry>& entries) {
    std::vector<std::string> titles;
    for (const StoredEntry& stored : entries) {
        titles.push_back(stored.record.title);
    }
    return titles;
}

TEST(ArchiveDetails, ADecisionIsKeptWithEveryFieldAndReadBackAfterTheArchiveWasClosed) {
    const TemporaryFolder folder;
    const std::string path = folder.file("archive.sqlite3");
    EntryId id{};
    {
        Archive archive = openArchive(path);
        id = addEntry(archive, "a", "行政处罚决定书（甲乙科技）");
        // An entry that exists but has no decision yet reads as nullopt, not as a failure.
        EXPECT_EQ(valueOf(archive.detailsOf(id)), std::nullopt);
        inTransaction(archive, [&](WriteTransaction& transaction) {
            done(archive.saveDetails(transaction, id, readDecision()));
        });
    }
    Archive archive = openArchive(path);
    // readDecision builds an equal record on each call, so this compares every field of the stored
    // decision after a real close and reopen.
    EXPECT_EQ(valueOf(archive.detailsOf(id)), readDecision());
}

// The batch read is checked against detailsOf, asked for one id at a time, so both ways of reading
// have to agree on everything but the parts left out on purpose.
TEST(ArchiveDetails, TheDecisionsOfManyEntriesAreReadAtOnceAsEachAloneWithoutTheirTexts) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    // More entries than one statement asks for; every third with a decision, every fifth's failed.
    std::vector<EntryId> ids;
    inTransaction(archive, [&](WriteTransaction& transaction) {
        for (int i = 0; i < 1'200; ++i) {
            const EntryId id =
                valueOf(archive.upsertEntry(transaction, entry("上海", std::to_string(i), "决定", "2026-12-18"), noon))
                    .id;
            ids.push_back(id);
            EntryDetails details = readDecision();
            // A different name for each entry makes a party that was attached to the wrong entry
            // show up as a difference.
            details.parties[1].name = "丙某" + std::to_string(i);
            // Among the saved entries this meets those divisible by 15, such as 0, 15 and 30: 80
            // of the 400 have a failure and no text, the other 320 have a text.
            if (i % 5 == 0) {
                details.text.reset();
                details.failure = "the detail page answered HTTP 404";
            }
            // Entries such as 1, 2, 5 and 10 get no decision, so their places in the result have
            // to be empty.
            if (i % 3 == 0) {
                done(archive.saveDetails(transaction, id, details));
            }
        }
    });
    // Asked in another order, one of them twice, and one the archive does not hold.
    std::vector<EntryId> asked{ids.rbegin(), ids.rend()};
    // Entry 3 has a decision, so both places that ask for it must be filled; an answer that serves
    // each id once would leave one of them empty.
    asked.push_back(ids[3]);
    asked.push_back(EntryId{static_cast<std::int64_t>(ids.back()) + 1});
    for (const Archive::Measures measures : {Archive::Measures::read, Archive::Measures::leftOut}) {
        const std::vector<std::optional<EntryDetails>> read = valueOf(archive.detailsOfEach(asked, measures));
        // The result has one place for each id asked, repeated and unknown ones included. The loop
        // below relies on that when it pairs the two by index, hence ASSERT and not EXPECT.
        ASSERT_EQ(read.size(), asked.size());
        for (std::size_t i = 0; i < asked.size(); ++i) {
            std::optional<EntryDetails> alone = valueOf(archive.detailsOf(asked[i]));
            // A text that exists is given as an empty string, while a missing one stays nullopt.
            // The caller can still tell whether a decision has a text without loading it.
            if (alone && alone->text) {
                alone->text = "";
            }
            // Leaving the measures out empties the decision's own list and each party's list. The
            // parties themselves stay, with their names and other fields.
            if (alone && measures == Archive::Measures::leftOut) {
                alone->measures.clear();
                for (DetailParty& party : alone->parties) {
                    party.measures.clear();
                }
            }
            EXPECT_EQ(read[i], alone) << i;
        }
        // The multiples of 3 from 0 to 1,197 are 400 entries, and the repeated one makes 401.
        // Without this count, two ways of reading that both found nothing would agree.
        EXPECT_EQ(std::count_if(read.begin(), read.end(), [](const auto& details) { return details.has_value(); }),
                  401);
    }
    // Asking for no ids is a success with an empty result.
    EXPECT_TRUE(valueOf(archive.detailsOfEach({})).empty());
}

TEST(ArchiveDetails, ALaterReadingReplacesTheEarlierOneAndAFailedOneIsRetriedUntilItsAttemptsRunOut) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    const EntryId failing = addEntry(archive, "a", "甲");
    const EntryId read = addEntry(archive, "b", "乙");
    // A failed reading needs only the failure, its attempts and the moment of the last one; text
    // and parties stay unset.
    EntryDetails failed;
    failed.failure = "the detail page answered HTTP 404";
    failed.attempts = 2;
    failed.lastAttempt = noon;
    inTransaction(archive, [&](WriteTransaction& transaction) {
        done(archive.saveDetails(transaction, failing, failed));
        done(archive.saveDetails(transaction, read, readDecision()));
    });
    // The argument is a limit that the attempts must stay below: 2 attempts are listed for 3 and
    // no longer for 2. The other entry has made only 1 attempt but carries no failure, so it is
    // not listed.
    EXPECT_EQ(titlesOf(valueOf(archive.detailsToRetry(3))), (std::vector<std::string>{"甲"}));
    EXPECT_TRUE(valueOf(archive.detailsToRetry(2)).empty());

    // The reading that succeeds leaves no party, measure or failure of the earlier one.
    EntryDetails attachmentOnly;
    // A sparse success: an attachment, with no text, parties or measures.
    attachmentOnly.attachments = {DetailAttachment{"处罚决定.pdf", "https://www.csrc.gov.cn/b.pdf"}};
    attachmentOnly.attempts = 3;
    attachmentOnly.lastAttempt = evening;
    inTransaction(archive, [&](WriteTransaction& transaction) {
        done(archive.saveDetails(transaction, failing, attachmentOnly));
        // Replaces a full decision by the sparse one. Unlike upsertEntry, which keeps earlier
        // values where a later read is empty, saveDetails must not merge; otherwise the two old
        // parties and their measures would remain.
        done(archive.saveDetails(transaction, read, attachmentOnly));
    });
    EXPECT_EQ(valueOf(archive.detailsOf(failing)), attachmentOnly);
    EXPECT_EQ(valueOf(archive.detailsOf(read)), attachmentOnly);
    // With 3 attempts and a limit of 5, the entry is kept out only because its failure is gone.
    EXPECT_TRUE(valueOf(archive.detailsToRetry(5)).empty());
}

TEST(ArchiveDetails, WhatCannotBeKeptIsRefusedAndUndoesItsTransaction) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    const EntryId id = addEntry(archive, "a", "甲");
    // Starts from a valid decision and applies one change, so the refusal can only come from that
    // change.
    const auto with = [](auto change) {
        EntryDetails details = readDecision();
        change(details);
        return details;
    };
    // The first case has a valid decision for an id that is not there; the others have a valid id
    // and one bad field: a party kind other than those saved above, a date not written as
    // year-month-day in digits, a negative count, and a moment that is only a word.
    const std::vector<std::pair<EntryId, EntryDetails>> refused{
        {EntryId{static_cast<std::int64_t>(id) + 100}, readDecision()},  // no such entry
        {id, with([](EntryDetails& d) { d.parties[0].kind = "fund"; })},
        {id, with([](EntryDetails& d) { d.decisionDate = "2026年12月10日"; })},
        {id, with([](EntryDetails& d) { d.attempts = -1; })},
        {id, with([](EntryDetails& d) { d.lastAttempt = "noon"; })},
    };
    // Inside this loop the name entry means the id from the pair and hides the helper function
    // that builds records.
    for (const auto& [entry, details] : refused) {
        WriteTransaction transaction = valueOf(archive.beginWrite());
        EXPECT_EQ(failureOf(archive.saveDetails(transaction, entry, details)).kind, Failure::Kind::invalid);
        // The refusal has closed the transaction, so the next round can begin one.
        EXPECT_FALSE(transaction.isOpen());
    }
    EXPECT_EQ(valueOf(archive.detailsOf(id)), std::nullopt);
}

TEST(ArchiveDetails, TheSearchFindsAnEntryByItsDecisionsTextAndItsPartiesNames) {
    const TemporaryFolder folder;
    Archive archive = openArchive(folder.file("archive.sqlite3"));
    const EntryId id = addEntry(archive, "a", "行政处罚决定书〔2026〕12号");
    addEntry(archive, "b", "另一份决定书");
    inTransaction(archive,
                  [&](WriteTransaction& transaction) { done(archive.saveDetails(transaction, id, readDecision())); });
    // The party names and the fine occur only in the decision, not in a title, so those hits come
    // through its text or parties. "决定书" is in both titles and must find the entry without a
    // decision too; the last text is in neither.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"甲乙科技", {"行政处罚决定书〔2026〕12号"}},  // a party's name, through the index
        {"丙某", {"行政处罚决定书〔2026〕12号"}},      // a short one, by the scan
        {"罚款50万元", {"行政处罚决定书〔2026〕12号"}},
        {"决定书", {"行政处罚决定书〔2026〕12号", "另一份决定书"}},  // the titles still
        {"戊己庚", {}},
    };
    for (const auto& [text, titles] : cases) {
        archive::SearchQuery query;
        query.text = text;
        std::vector<std::string> found = titlesOf(valueOf(archive.search(query)));
        // The order of the hits is not under test here, so both sides are sorted before they are
        // compared.
        std::sort(found.begin(), found.end());
        std::vector<std::string> expected = titles;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << text;
        // The count for the same query has to agree with the number of hits.
        EXPECT_EQ(valueOf(archive.count(query)), titles.size()) << text;
    }
}

}  // namespace
}  // namespace csrc::testing
