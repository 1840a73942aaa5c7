#include <gtest/gtest.h>

#include <ostream>

#include "monitor/site_origin.hpp"

namespace csrc::monitor {
namespace {

struct OriginCase {
    const char* address;
    bool onSite;
};

void PrintTo(const OriginCase& c, std::ostream* out) { *out << '"' << c.address << '"'; }

class SiteOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(SiteOriginTest, AcceptsOnlyTheSiteHostsOwnOrigin) {
    EXPECT_EQ(isOnSite(GetParam().address, "https://www.csrc.gov.cn"), GetParam().onSite);
    // A host written with a trailing slash means the same site.
    EXPECT_EQ(isOnSite(GetParam().address, "https://www.csrc.gov.cn/"), GetParam().onSite);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SiteOriginTest,
    ::testing::Values(OriginCase{"https://www.csrc.gov.cn/csrc/c101971/zfxxgk_zdgk.shtml", true},
                      OriginCase{"https://www.csrc.gov.cn", true}, OriginCase{"https://www.csrc.gov.cn/", true},
                      OriginCase{"https://www.csrc.gov.cn?x=1", true}, OriginCase{"https://www.csrc.gov.cn#top", true},
                      OriginCase{"HTTPS://WWW.CSRC.GOV.CN/csrc/", true},
                      OriginCase{"https://www.csrc.gov.cn.example.org/csrc/", false},
                      OriginCase{"https://www.csrc.gov.cn@example.org/csrc/", false},
                      OriginCase{"https://www.csrc.gov.cn:8443/csrc/", false},
                      OriginCase{"http://www.csrc.gov.cn/csrc/", false},
                      OriginCase{"https://example.org/https://www.csrc.gov.cn/", false},
                      OriginCase{"https://www.csrc.gov.c", false}, OriginCase{"", false},
                      OriginCase{"about:blank", false}));

TEST(SiteOrigin, AnEmptySiteHostMatchesNothing) {
    // An empty host is a prefix of every address, so a bare prefix comparison would accept both of
    // these.
    EXPECT_FALSE(isOnSite("https://www.csrc.gov.cn/", ""));
    EXPECT_FALSE(isOnSite("", ""));
}

}  // namespace
}  // namespace csrc::monitor
