// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "check/check_outcome.hpp"
#include "check/check_report.hpp"
#include "doubles/plain_origin.hpp"

namespace csrc::check {
namespace {

using core::PageLoadReport;
using Fault = PageLoadReport::ConnectionFault;

// A failed connection as WebKitGTK tells it: the fault it named and its own words.
struct FaultCase {
    const char* name;
    Fault fault;
    core::Text engineWords;
    core::Text notice;  // the notice the user reads
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class ConnectionFailure : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ConnectionFailure, NoticeInChineseLogLineInTheEnginesWords) {
    PageEvidence evidence;
    evidence.load.failure = PageLoadReport::Failure::connection;
    evidence.load.connectionFault = GetParam().fault;
    evidence.load.failureMessage = GetParam().engineWords;
    evidence.shownAddress = "https://www.csrc.gov.cn/csrc/";
    evidence.dateAnswer.text = "2026-01-05";  // the engine's error page says nothing of a date, but no date counts

    const CheckContext context{"2026-01-05", "https://www.csrc.gov.cn", 30, "https://www.csrc.gov.cn/csrc/",
                               testing::plainOrigin};
    const CheckOutcome outcome = classifyCheck(evidence, context);
    EXPECT_EQ(outcome.result, CheckResult::unreadable);
    EXPECT_EQ(noticeText("证监会总站", outcome), GetParam().notice);
    // The page area shows the same reason in the failed page's place.
    EXPECT_EQ(loadFailureReason(evidence.load), outcome.reason);
    EXPECT_EQ(checkLogLine("证监会总站", "https://www.csrc.gov.cn/csrc/", outcome),
              "check of 证监会总站 at https://www.csrc.gov.cn/csrc/: no date read: the page could not be opened: " +
                  GetParam().engineWords);
}

INSTANTIATE_TEST_SUITE_P(
    EngineFaults, ConnectionFailure,
    ::testing::Values(
        FaultCase{"NameNotResolved", Fault::nameNotResolved,
                  "Error resolving “www.csrc.gov.cn”: Name or service not known",
                  "证监会总站：未能读取最新日期（网页打不开：找不到网站（域名无法解析））。"},
        FaultCase{"NoNameServer", Fault::nameNotResolved,
                  "Error resolving “www.csrc.gov.cn”: Temporary failure in name resolution",
                  "证监会总站：未能读取最新日期（网页打不开：找不到网站（域名无法解析））。"},
        FaultCase{"Refused", Fault::refused, "Could not connect to 127.0.0.1: Connection refused",
                  "证监会总站：未能读取最新日期（网页打不开：网站拒绝连接）。"},
        FaultCase{"TimedOut", Fault::timedOut, "Could not connect to 10.8.1.1: Connection timed out",
                  "证监会总站：未能读取最新日期（网页打不开：连接网站超时）。"},
        FaultCase{"Reset", Fault::dropped, "Error receiving data: Connection reset by peer",
                  "证监会总站：未能读取最新日期（网页打不开：连接被中断）。"},
        FaultCase{"ClosedBeforeTheAnswer", Fault::dropped, "Connection terminated unexpectedly",
                  "证监会总站：未能读取最新日期（网页打不开：连接被中断）。"},
        FaultCase{"NoRoute", Fault::unreachable, "Could not connect to 10.1.2.3: Network is unreachable",
                  "证监会总站：未能读取最新日期（网页打不开：网络不通，无法到达网站）。"},
        FaultCase{"Proxy", Fault::proxy, "HTTP proxy authentication required",
                  "证监会总站：未能读取最新日期（网页打不开：代理服务器出错）。"},
        // A fault the table does not know keeps the engine's words in the notice too.
        FaultCase{"NotInTheTable", Fault::unknown,
                  "Peer failed to perform TLS handshake: The TLS connection was non-properly terminated.",
                  "证监会总站：未能读取最新日期（网页打不开：Peer failed to perform TLS handshake: The TLS connection "
                  "was non-properly terminated.）。"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// What the page area shows in place of a page that could not be loaded: the notice's reason,
// also where the engine said nothing; nothing for a page that loaded, whatever it answered.
TEST(LoadFailureReason, IsTheNoticesForAFailedLoadAndNoneForALoadedPage) {
    PageLoadReport silent;
    silent.failure = PageLoadReport::Failure::connection;
    EXPECT_EQ(loadFailureReason(silent), "网页打不开");
    PageLoadReport certificate;
    certificate.failure = PageLoadReport::Failure::certificate;
    EXPECT_EQ(loadFailureReason(certificate), "网站证书无效");
    PageLoadReport notFound;
    notFound.httpStatus = 404;
    EXPECT_EQ(loadFailureReason(notFound), std::nullopt);
    EXPECT_EQ(loadFailureReason(PageLoadReport{}), std::nullopt);
}

}  // namespace
}  // namespace csrc::check
