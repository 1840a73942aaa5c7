// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>

#include "browser/webkit/address_origin.hpp"
#include "check/site_address.hpp"

namespace csrc::browser::webkit {
namespace {

// The site rule as the program applies it: both addresses through the
// engine's URL parser, then the origin rule.
bool onSite(const core::Text& page, const core::Text& site) {
    const std::optional<core::Origin> pageOrigin = originOfAddress(page);
    const std::optional<core::Origin> siteOrigin = originOfAddress(site);
    // A missing origin on either side gives false before the dereferences are reached, so an
    // unreadable site address matches nothing. The order of the arguments counts: a page on https
    // fits a site given as http, but not the reverse.
    return pageOrigin && siteOrigin && check::isSiteOrigin(*pageOrigin, *siteOrigin);
}

struct AddressCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* page;
    const char* site;
    bool onSite;
};

// googletest finds this by the argument's namespace and prints it for a failing case; without it
// the report would show the struct's raw bytes.
void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.page << " on " << c.site; }

class SiteAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SiteAddresses, CompareAsOrigins) { EXPECT_EQ(onSite(GetParam().page, GetParam().site), GetParam().onSite); }

// Has neither path nor slash after the host. The spellings with a slash, with :443 or in capitals
// must compare equal to it.
constexpr const char* csrc = "https://www.csrc.gov.cn";
constexpr const char* list = "https://www.csrc.gov.cn/csrc/c101971/zfxxgk_zdgk.shtml";

INSTANTIATE_TEST_SUITE_P(
    Addresses, SiteAddresses,
    ::testing::Values(
        AddressCase{"ListPage", list, csrc, true},
        AddressCase{"SiteWithTrailingSlash", list, "https://www.csrc.gov.cn/", true},
        AddressCase{"SiteWithExplicitDefaultPort", list, "https://www.csrc.gov.cn:443", true},
        AddressCase{"PageWithExplicitDefaultPort", "https://www.csrc.gov.cn:443/csrc/", csrc, true},
        AddressCase{"UpperCaseSite", list, "HTTPS://WWW.CSRC.GOV.CN", true},
        AddressCase{"UpperCasePage", "HTTPS://Www.Csrc.Gov.Cn/csrc/", csrc, true},
        AddressCase{"HttpSiteUpgradedToHttps", list, "http://www.csrc.gov.cn", true},
        AddressCase{"HttpsSiteDowngradedToHttp", "http://www.csrc.gov.cn/csrc/", csrc, false},
        AddressCase{"InternationalisedSiteHost", "https://xn--fiqs8s.example/list.shtml", "https://中国.example", true},
        AddressCase{"InternationalisedPageHost", "https://中国.example/list.shtml", "https://xn--fiqs8s.example", true},
        AddressCase{"LookAlikeHost", "https://www.csrc.gov.cn.example.com/csrc/", csrc, false},
        AddressCase{"UserinfoBeforeAnotherHost", "https://www.csrc.gov.cn@example.com/csrc/", csrc, false},
        AddressCase{"UserinfoBeforeTheSite", "https://someone@www.csrc.gov.cn/csrc/", csrc, true},
        AddressCase{"AnotherPort", "https://www.csrc.gov.cn:8443/csrc/", csrc, false},
        AddressCase{"SitePathInsideAnotherAddress", "https://example.com/https://www.csrc.gov.cn/", csrc, false},
        AddressCase{"LoopbackFixture", "http://127.0.0.1:47821/csrc/list.shtml", "http://127.0.0.1:47821", true},
        AddressCase{"LoopbackOtherPort", "http://127.0.0.1:47822/csrc/", "http://127.0.0.1:47821", false},
        AddressCase{"BlankPage", "about:blank", csrc, false}, AddressCase{"NoAddress", "", csrc, false},
        AddressCase{"NoSite", list, "", false}),
    [](const auto& info) { return std::string{info.param.name}; });

// Scheme and host come out in lower case, the host in its ASCII form, and the port as given or,
// for https without one, 443. Path, query and fragment are dropped.
TEST(AddressOrigin, IsCanonical) {
    EXPECT_EQ(originOfAddress("HTTP://Example.COM:8080/x?y#z"), (core::Origin{"http", "example.com", 8080}));
    EXPECT_EQ(originOfAddress("https://例子.测试/"), (core::Origin{"https", "xn--fsqu00a.xn--0zwm56d", 443}));
    // Text that does not parse gives no origin at all, not one with empty parts.
    EXPECT_EQ(originOfAddress("not an address"), std::nullopt);
}

}  // namespace
}  // namespace csrc::browser::webkit
