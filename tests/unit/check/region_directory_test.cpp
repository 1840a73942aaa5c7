// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "check/region_directory.hpp"

namespace csrc::check {
namespace {

// Rows are addressed by position, so moving or inserting a row breaks this test even when its text
// is right. Row 0 is the one path checked here that carries no channelid.
TEST(RegionDirectory, HoldsTheHeadOfficeThenTheBureausInOrder) {
    EXPECT_EQ(regionDirectory[0].displayName, "证监会总站");
    EXPECT_EQ(regionDirectory[0].pagePath, "/csrc/c101971/zfxxgk_zdgk.shtml");
    EXPECT_EQ(regionDirectory[9].displayName, "上海");
    EXPECT_EQ(regionDirectory[9].pagePath,
              "/shanghai/c103874/zfxxgk_zdgk.shtml?channelid=c8318fc200764e38b30116c2d5f72b4b");
    // These two names differ by one letter, so the prefix is taken with both slashes: 8 characters
    // for "/shanxi/" and 9 for "/shaanxi/". Swapping the two rows would fail here.
    EXPECT_EQ(regionDirectory[4].pagePath.substr(0, 8), "/shanxi/");
    EXPECT_EQ(regionDirectory[27].pagePath.substr(0, 9), "/shaanxi/");
    // The site's own addresses for these two bureaus: the path segment of
    // 西藏 is xizang, and 甘肃 has its own code and channel.
    EXPECT_EQ(regionDirectory[26].displayName, "西藏");
    EXPECT_EQ(regionDirectory[26].pagePath,
              "/xizang/c104710/zfxxgk_zdgk.shtml?channelid=10f9fd2824c444ffafeaed5192682d55");
    EXPECT_EQ(regionDirectory[28].displayName, "甘肃");
    EXPECT_EQ(regionDirectory[28].pagePath,
              "/gansu/c104596/zfxxgk_zdgk.shtml?channelid=8e13b6a296324a60bc247a4a8a1df6a6");
    EXPECT_EQ(regionDirectory[36].displayName, "青岛");
}

TEST(RegionDirectory, BureauPathsFollowTheSitePatternAndNamesAreUnique) {
    // regex_match must cover the whole path, so the pattern needs no anchors and extra text at
    // either end fails.
    const std::regex bureau{R"(/[a-z]+/c\d{6}/zfxxgk_zdgk\.shtml\?channelid=[0-9a-f]{32})"};
    std::set<std::string_view> names;
    std::set<std::string_view> paths;
    for (std::size_t row = 0; row < regionDirectory.size(); ++row) {
        const RegionEntry& entry = regionDirectory[row];
        names.insert(entry.displayName);
        paths.insert(entry.pagePath);
        // The separate list of names must follow the directory row by row, since both are read
        // with one index.
        EXPECT_EQ(regionDisplayNames[row], entry.displayName);
        if (row > 0) {
            EXPECT_TRUE(std::regex_match(std::string{entry.pagePath}, bureau)) << entry.pagePath;
        }
    }
    // A set keeps one copy of equal values, so a name or path shared by two rows lowers its count.
    EXPECT_EQ(names.size(), 37u);
    EXPECT_EQ(paths.size(), 37u);
}

}  // namespace
}  // namespace csrc::check
