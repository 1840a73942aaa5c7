// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>

#include "check/site_address.hpp"

namespace csrc::check {
namespace {

using core::Origin;

// The name becomes part of the test's name, so it must be unique in the table and hold only
// characters that GoogleTest accepts there.
struct OriginCase {
    const char* name;
    Origin page;
    Origin site;
    bool onSite;
};

void PrintTo(const OriginCase& c, std::ostream* out) { *out << c.name; }

class SiteOriginRule : public ::testing::TestWithParam<OriginCase> {};

// The page comes first and the site second. The order matters: the same pair of origins passes as
// an upgrade and fails as a downgrade.
TEST_P(SiteOriginRule, AcceptsTheSitesOriginAndItsHttpsUpgradeOnly) {
    EXPECT_EQ(isSiteOrigin(GetParam().page, GetParam().site), GetParam().onSite);
}

const Origin httpsSite{"https", "www.csrc.gov.cn", 443};
const Origin httpSite{"http", "www.csrc.gov.cn", 80};

// The upgrade holds only from http on port 80 to https on port 443 with the same host, so 8443 on
// the page or 8080 on the site fails. LookAlikeHost begins with the site's full host, which a
// comparison of prefixes would accept. An empty host fails even though both sides are equal.
INSTANTIATE_TEST_SUITE_P(
    Origins, SiteOriginRule,
    ::testing::Values(OriginCase{"Same", httpsSite, httpsSite, true}, OriginCase{"SameHttp", httpSite, httpSite, true},
                      OriginCase{"UpgradedToHttps", httpsSite, httpSite, true},
                      OriginCase{"DowngradedToHttp", httpSite, httpsSite, false},
                      OriginCase{"UpgradedOnAnotherPort", {"https", "www.csrc.gov.cn", 8443}, httpSite, false},
                      OriginCase{"UpgradeFromAnotherPort", httpsSite, {"http", "www.csrc.gov.cn", 8080}, false},
                      OriginCase{"UpgradedToAnotherHost", {"https", "csrc.gov.cn", 443}, httpSite, false},
                      OriginCase{"AnotherPort", {"https", "www.csrc.gov.cn", 8443}, httpsSite, false},
                      OriginCase{"LookAlikeHost", {"https", "www.csrc.gov.cn.example.com", 443}, httpsSite, false},
                      OriginCase{"AnotherScheme", {"ftp", "www.csrc.gov.cn", 443}, httpsSite, false},
                      OriginCase{"EmptySiteHost", {"https", "", 443}, {"https", "", 443}, false}),
    [](const auto& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace csrc::check
