// SPDX-License-Identifier: MIT
// Which of a page's requests are its scripts' requests for data, and which
// answers to them are a site holding back requests, as the engine hands them
// over: the request headers its scripts and its own loader write.

#include "browser/webkit/data_requests.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace csrc::browser::webkit {
namespace {

// Checks three functions that pick a page's data traffic out of what the engine sees of it.
// isDataRequest takes a request and the page's host and says whether a script asked for data;
// hostOf reads such a host from an address; refusalOf looks at an answer and gives a reason if the
// site is holding back, else nothing. Requests and answers are tables run by parameterised tests,
// and neither holds a body, so the decisions rest on addresses, methods, statuses and headers.
constexpr std::string_view page = "http://127.0.0.1:47811/csrc/c101971/zfxxgk_zdgk.shtml";
// Without a port, as hostOf gives it; requests to port 47811 must match it all the same.
constexpr std::string_view host = "127.0.0.1";

struct RequestCase {
    const char* name;
    // Filled in order with the address, the method, the Accept header and the mark XMLHttpRequest
    // that jQuery puts on its requests. The last is empty where no mark was sent.
    RequestSeen request;
    bool data;
};

void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

class DataRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(DataRequest, IsTheScriptsRequestForDataOfThePagesHost) {
    EXPECT_EQ(isDataRequest(GetParam().request, host), GetParam().data);
}

// Accept headers as the engine and jQuery write them.
constexpr std::string_view anything = "*/*";
constexpr std::string_view jqueryJson = "application/json, text/javascript, */*; q=0.01";
constexpr std::string_view image =
    "image/webp,image/avif,video/*;q=0.8,image/png,image/svg+xml,image/*;q=0.8,*/*;q=0.5";
constexpr std::string_view document = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr std::string_view styles = "text/css,*/*;q=0.1";

INSTANTIATE_TEST_SUITE_P(
    Requests, DataRequest,
    ::testing::Values(
        RequestCase{"JqueryGetJson",
                    {"http://127.0.0.1:47811/searchList/c101971?_isAgg=true&_isJson=true&page=1", "GET", jqueryJson,
                     "XMLHttpRequest"},
                    true},
        RequestCase{"PlainFetch", {"http://127.0.0.1:47811/api/list?page=1", "GET", anything, ""}, true},
        RequestCase{
            "ListServiceByItsQuery", {"http://127.0.0.1:47811/searchList/x?_isJson=true", "GET", anything, ""}, true},
        RequestCase{"JsonFileByXhr", {"http://127.0.0.1:47811/data/list.json", "GET", anything, ""}, true},
        RequestCase{"Script", {"http://127.0.0.1:47811/js/jquery.min.js", "GET", anything, ""}, false},
        RequestCase{"ScriptWithQuery", {"http://127.0.0.1:47811/js/zfxx-list.js?v=3", "GET", anything, ""}, false},
        RequestCase{"StyleSheet", {"http://127.0.0.1:47811/css/zfxx.css", "GET", styles, ""}, false},
        RequestCase{"Image", {"http://127.0.0.1:47811/img/banner", "GET", image, ""}, false},
        RequestCase{"Font", {"http://127.0.0.1:47811/fonts/zfxx-title.woff2", "GET", anything, ""}, false},
        RequestCase{"Frame", {"http://127.0.0.1:47811/frame.shtml", "GET", document, ""}, false},
        RequestCase{"Beacon", {"http://127.0.0.1:47811/keylog", "POST", anything, ""}, false},
        RequestCase{
            "AnotherHost", {"http://stats.elsewhere.test/count?x=1", "GET", jqueryJson, "XMLHttpRequest"}, false}),
    [](const auto& info) { return std::string{info.param.name}; });

// The host comes back in lower case, without user name or port. Addresses that have no host, such
// as about:blank, give an empty string.
TEST(DataRequestHost, IsReadFromTheAddressAlone) {
    EXPECT_EQ(hostOf(page), "127.0.0.1");
    EXPECT_EQ(hostOf("HTTPS://WWW.CSRC.GOV.CN/csrc/list.shtml"), "www.csrc.gov.cn");
    EXPECT_EQ(hostOf("https://user@www.csrc.gov.cn:8443/x"), "www.csrc.gov.cn");
    // The colons inside the brackets belong to the address; only the one after ] starts the port.
    EXPECT_EQ(hostOf("http://[::1]:47811/x"), "[::1]");
    EXPECT_EQ(hostOf("about:blank"), "");
    EXPECT_EQ(hostOf("data:text/html,x"), "");
}

struct AnswerCase {
    const char* name;
    // Status, type and length, the length as the header's text. nullopt means that no length was
    // sent, as with a chunked answer, and must not be taken for the "0" of an empty body.
    AnswerSeen answer;
    // Decides the case of a web page with status 200: a refusal if JSON was asked for, nothing
    // wrong if not.
    bool askedJson;
    std::optional<core::Text> refusal;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class DataAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(DataAnswer, IsARefusalOnlyWhenTheSiteHoldsBack) {
    EXPECT_EQ(refusalOf(GetParam().answer, GetParam().askedJson), GetParam().refusal);
}

// 403, 429 and 503 are refusals by status, the last even where no JSON was asked for, and the 429
// with length 0 is named by its status and not as an empty body. 404 and 500 are no refusals
// although a web page came for JSON, so the test for a web page must not reach them.
INSTANTIATE_TEST_SUITE_P(
    Answers, DataAnswer,
    ::testing::Values(AnswerCase{"TheList", {200, "application/json", "1234"}, true, std::nullopt},
                      AnswerCase{"ChunkedList", {200, "application/json", std::nullopt}, true, std::nullopt},
                      AnswerCase{"Forbidden", {403, "text/html", "120"}, true, "HTTP 403"},
                      AnswerCase{"TooManyRequests", {429, "text/plain", "0"}, true, "HTTP 429"},
                      AnswerCase{"Unavailable", {503, "text/html", "90"}, false, "HTTP 503"},
                      AnswerCase{"EmptyBody", {200, "application/json", "0"}, true, "an empty body"},
                      AnswerCase{"HomePageForJson", {200, "text/html", "2048"}, true, "a web page instead of JSON"},
                      AnswerCase{"WebPageAskedAsAPage", {200, "text/html", "2048"}, false, std::nullopt},
                      AnswerCase{"NotFound", {404, "text/html", "40"}, true, std::nullopt},
                      AnswerCase{"ServerError", {500, "text/html", "40"}, true, std::nullopt}),
    [](const auto& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace csrc::browser::webkit
