// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>

#include "browser/wke/address_origin.hpp"
#include "check/site_address.hpp"

namespace csrc::browser::wke {
namespace {

// Checks how this engine's originOfAddress splits an address into scheme, host and port, and that
// the result fits the site rule. Each case pairs an address with the origin expected of it, or
// nullopt where none can be read, and one parameterised test compares the two. The last test takes
// an https page and a site given as http through the same function and on to check::isSiteOrigin,
// which must accept them.
struct AddressCase {
    const char* page;
    std::optional<core::Origin> origin;
};

// The quotes keep the empty address visible in a report.
void PrintTo(const AddressCase& c, std::ostream* out) { *out << '"' << c.page << '"'; }

class WkeAddressOrigin : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WkeAddressOrigin, ReadsSchemeHostAndPortAsABrowserDoes) {
    EXPECT_EQ(originOfAddress(GetParam().page), GetParam().origin);
}

// Five spellings must give this one origin: with a path, bare, with :443, in capitals and with a
// user name.
const core::Origin csrc{"https", "www.csrc.gov.cn", 443};

// The host ends at ? even without a slash before it. Port 99999 is above the highest port, 65535,
// and must give no origin instead of wrapping to 99999 - 65536 = 34463. There is no name
// generator, so the cases are numbered by their place.
INSTANTIATE_TEST_SUITE_P(
    Addresses, WkeAddressOrigin,
    ::testing::Values(
        AddressCase{"https://www.csrc.gov.cn/csrc/c101971/zfxxgk_zdgk.shtml", csrc},
        AddressCase{"https://www.csrc.gov.cn", csrc}, AddressCase{"https://www.csrc.gov.cn:443/", csrc},
        AddressCase{"HTTPS://WWW.CSRC.GOV.CN/csrc/", csrc}, AddressCase{"https://someone@www.csrc.gov.cn/", csrc},
        AddressCase{"https://www.csrc.gov.cn@example.com/", core::Origin{"https", "example.com", 443}},
        AddressCase{"https://www.csrc.gov.cn.example.com/", core::Origin{"https", "www.csrc.gov.cn.example.com", 443}},
        AddressCase{"https://www.csrc.gov.cn:8443/", core::Origin{"https", "www.csrc.gov.cn", 8443}},
        AddressCase{"http://127.0.0.1:47821/csrc/?a=b", core::Origin{"http", "127.0.0.1", 47821}},
        AddressCase{"https://example.com?https://www.csrc.gov.cn/", core::Origin{"https", "example.com", 443}},
        AddressCase{"https://[::1]:8080/", core::Origin{"https", "[::1]", 8080}},
        // Not brought to its ASCII form here: never taken for the site.
        AddressCase{"https://中国.example/", std::nullopt}, AddressCase{"https://www.csrc.gov.cn:x/", std::nullopt},
        AddressCase{"https://www.csrc.gov.cn:99999/", std::nullopt}, AddressCase{"https:///path", std::nullopt},
        AddressCase{"about:blank", std::nullopt}, AddressCase{"", std::nullopt}));

TEST(WkeAddressOrigin, FeedsTheSiteRuleIncludingTheHttpsUpgrade) {
    const std::optional<core::Origin> page = originOfAddress("https://www.csrc.gov.cn/csrc/");
    const std::optional<core::Origin> site = originOfAddress("http://www.csrc.gov.cn");
    // Ends the test before the dereferences below if either address was not read.
    ASSERT_TRUE(page && site);
    EXPECT_TRUE(check::isSiteOrigin(*page, *site));
}

}  // namespace
}  // namespace csrc::browser::wke
