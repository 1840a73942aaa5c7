// SPDX-License-Identifier: MIT
// What a backfill tells on standard error as it goes.
#include <gtest/gtest.h>

#include "backfill/backfill_progress.hpp"
#include "sweep/display_width.hpp"

namespace csrc::backfill {
namespace {

using Kind = BackfillNote::Kind;

// The notes are filled in by position: kind, region, page, last page, entries, refusal and wait.
// With no last page the line drops its "of 3", and a wait of 4000 milliseconds is told as 4 s.
TEST(BackfillProgress, EachNoteIsOneLineOfTheLog) {
    const std::vector<std::tuple<BackfillNote, std::string_view>> cases{
        {{Kind::pageRead, "北京", 2, 3, 40}, "backfill 北京: page 2 of 3, 40 entries so far"},
        {{Kind::pageRead, "北京", 1, std::nullopt, 20}, "backfill 北京: page 1, 20 entries so far"},
        {{Kind::refused, "上海", 2, 4, 20, "the list service answered HTTP 403", 4000},
         "backfill 上海: page 2 not read (the list service answered HTTP 403); asking again in 4 s"},
        {{Kind::deferred, "上海", 2, 4, 20, "the list service answered nothing"},
         "backfill 上海: page 2 not read (the list service answered nothing); coming back to it after the other "
         "regions"},
        {{Kind::left, "上海", 2, 4, 20, "the list service answered nothing"},
         "backfill 上海: page 2 not read (the list service answered nothing); left for a later run"},
    };
    for (const auto& [note, line] : cases) {
        EXPECT_EQ(noteLine(note), line);
    }
}

// The bar has 20 cells, so page 2 of 4 fills 10 of them.
TEST(BackfillProgress, TheBarShowsThePagesReadAndFitsTheTerminal) {
    const BackfillNote read{Kind::pageRead, "北京", 2, 4, 40};
    EXPECT_EQ(progressBar(read, 120), "[##########..........] backfill 北京: page 2 of 4, 40 entries so far");
    // A refused page 3 does not count as read: the bar stays at the two pages before it, again 10
    // cells of 20.
    const BackfillNote refused{Kind::refused, "北京", 3, 4, 40, "the list service answered HTTP 429", 8000};
    EXPECT_TRUE(progressBar(refused, 200).starts_with("[##########..........] backfill 北京: page 3 not read"));
    // The whole line takes 68 columns when 北京 counts as four, so these widths all force a cut. The
    // limit is in columns, not bytes, as 北京 is six bytes in UTF-8.
    for (const std::size_t width : {10U, 30U, 45U}) {
        EXPECT_LE(sweep::displayWidth(progressBar(read, width)), width);
    }
}

}  // namespace
}  // namespace csrc::backfill
