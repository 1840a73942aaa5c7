// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "browser/webkit/failure_page.hpp"

namespace csrc::browser::webkit {
namespace {

// Checks, as plain text, the HTML that stands in for a page that could not be opened.
// failurePageHtml takes the reason and the address; one test looks for both in their places below
// a fixed head, the other puts markup into them and expects it back escaped.
TEST(FailurePage, SaysTheReasonAndTheAddressInChinese) {
    const core::Text page =
        failurePageHtml("网页打不开：网站拒绝连接", "https://www.csrc.gov.cn/csrc/c101971/zfxxgk_zdgk.shtml");
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">")) << page;
    EXPECT_NE(page.find("<h1>网页打不开：网站拒绝连接</h1>"), core::Text::npos) << page;
    EXPECT_NE(page.find("<p>网址：https://www.csrc.gov.cn/csrc/c101971/zfxxgk_zdgk.shtml</p>"), core::Text::npos)
        << page;
}

TEST(FailurePage, ShowsWhatTheEngineAndTheAddressHoldAsText) {
    // The engine's own words and an address are never markup.
    const core::Text page =
        failurePageHtml("网页打不开：<b>x</b> & \"y\"", "https://www.csrc.gov.cn/a?b=1&c=<script>alert(1)</script>");
    EXPECT_NE(page.find("<h1>网页打不开：&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;</h1>"), core::Text::npos) << page;
    EXPECT_NE(page.find("网址：https://www.csrc.gov.cn/a?b=1&amp;c=&lt;script&gt;alert(1)&lt;/script&gt;</p>"),
              core::Text::npos)
        << page;
    // Searches the whole page, so this holds only while the page has no script element of its own.
    EXPECT_EQ(page.find("<script"), core::Text::npos) << page;
}

}  // namespace
}  // namespace csrc::browser::webkit
