// SPDX-License-Identifier: MIT
// The coverage a backfill reports at its end: counts against the service's
// total, and the pages each region was left without.
#include <gtest/gtest.h>

#include "backfill/coverage_report.hpp"

namespace csrc::backfill {
namespace {

using End = RegionRun::End;

// Builds a run as it stood at its end; `page` is the page it had come to, which can differ from
// the next page saved in the progress.
RegionRun regionRun(const char* name, End end, std::optional<archive::BackfillProgress> progress, std::int64_t page,
                    bool rereading = false) {
    RegionRun run;
    run.region = name;
    run.end = end;
    run.progress = std::move(progress);
    run.page = page;
    run.rereading = rereading;
    return run;
}

// Takes all pages before `next` as read: progress(4, 45, true) has three pages read of a finished
// list.
archive::BackfillProgress progress(std::int64_t next, std::int64_t total, bool finished = false) {
    return {next, total, next - 1, finished, "2026-12-18T09:30:00+08:00"};
}

TEST(CoverageReport, EachRegionTellsItsCountAgainstTheTotalAndWhatWasLeftUnread) {
    // 63 entries make four pages, so a next page of 2 leaves 2-4 and a next page of 4 leaves one
    // page, told in the singular. 河北 was being read again: its saved progress is finished, so its
    // gap comes from the run's own page 1.
    const std::vector<RegionRun> regions{
        regionRun("北京", End::listEnd, progress(4, 45, true), 3),
        regionRun("黑龙江", End::refused, progress(2, 63), 2),
        regionRun("上海", End::refused, progress(4, 63), 4),
        regionRun("天津", End::nothingNew, progress(4, 45, true), 2, true),
        regionRun("河北", End::refused, progress(4, 45, true), 1, true),
        regionRun("山西", End::archiveFailed, progress(3, 45), 3),
        regionRun("辽宁", End::notReached, std::nullopt, 1),
    };
    // 辽宁 has no row here and must be told as 0. 天津's 47 exceeds its total, as the count comes from
    // the archive and the total from the progress.
    const std::vector<archive::RegionCoverage> coverage{
        {"北京", 45, std::nullopt}, {"黑龙江", 20, std::nullopt}, {"上海", 60, std::nullopt},
        {"天津", 47, std::nullopt}, {"河北", 45, std::nullopt},   {"山西", 40, std::nullopt},
    };
    // Names are padded by display width: 黑龙江 takes six columns, so names of two characters get two
    // more spaces.
    EXPECT_EQ(coverageReport(regions, coverage, ""),
              "北京    archived 45 of the 45 entries the list service reported\n"
              "黑龙江  archived 20 of the 63 entries the list service reported; pages 2-4 not read (throttled)\n"
              "上海    archived 60 of the 63 entries the list service reported; page 4 not read (throttled)\n"
              "天津    archived 47 of the 45 entries the list service reported; read again from page 1 up to page 2, "
              "the first with nothing new\n"
              "河北    archived 45 of the 45 entries the list service reported; pages from 1 on not read (throttled)\n"
              "山西    archived 40 of the 45 entries the list service reported; page 3 not read (the archive failed)\n"
              "辽宁    archived 0; the list service reported no total; pages from 1 on not read (not reached in this "
              "run)\n");
    // One region read to its end gives 0; a single region left with a gap is enough to turn the
    // whole run's status to 3.
    EXPECT_EQ(backfillExitStatus(std::span{regions}.first(1)), 0);
    EXPECT_EQ(backfillExitStatus(regions), 3);
}

}  // namespace
}  // namespace csrc::backfill
