// SPDX-License-Identifier: MIT
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "browser/webkit/connection_fault.hpp"

namespace csrc::browser::webkit {
namespace {

using Fault = core::PageLoadReport::ConnectionFault;

// The errors WebKitGTK 2.50's load-failed gave for each fault, tried against
// closed ports, unknown names and servers that reset or drop the connection,
// with and without a proxy.
struct ErrorCase {
    const char* name;
    // A macro such as G_IO_ERROR calls a function that registers the domain at run time, so these
    // cases cannot be constexpr.
    GQuark domain;
    // A plain int, because the codes come from different enums: those of the resolver, of GIO and
    // of TLS.
    int code;
    Fault fault;
};

// A domain is a number handed out at run time, so the case's name says more in a report than the
// fields would.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class ConnectionFaultOf : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ConnectionFaultOf, NamesTheFaultOfTheEnginesError) {
    // The message is the same in each case, so the fault can only come from domain and code. GLib
    // allocates the error, and the deleter frees it when the test ends.
    const std::unique_ptr<GError, decltype(&g_error_free)> error{
        g_error_new_literal(GetParam().domain, GetParam().code, "the engine's words"), &g_error_free};
    // get lends the pointer; ownership stays with the test.
    EXPECT_EQ(connectionFaultOf(error.get()), GetParam().fault);
}

// Several codes fold into one fault: four proxy codes give proxy, and an unknown host gives
// nameNotResolved whether the resolver or GIO reports it. An internal resolver error and the
// general G_IO_ERROR_FAILED stay unknown, since neither says what went wrong.
INSTANTIATE_TEST_SUITE_P(
    WebKitErrors, ConnectionFaultOf,
    ::testing::Values(
        ErrorCase{"NameNotFound", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, Fault::nameNotResolved},
        ErrorCase{"NoNameServer", G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, Fault::nameNotResolved},
        ErrorCase{"ResolverBroken", G_RESOLVER_ERROR, G_RESOLVER_ERROR_INTERNAL, Fault::unknown},
        ErrorCase{"HostNotFound", G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, Fault::nameNotResolved},
        ErrorCase{"Refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, Fault::refused},
        ErrorCase{"TimedOut", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, Fault::timedOut},
        ErrorCase{"ResetByPeer", G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, Fault::dropped},
        ErrorCase{"TerminatedUnexpectedly", G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT, Fault::dropped},
        ErrorCase{"NetworkUnreachable", G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, Fault::unreachable},
        ErrorCase{"HostUnreachable", G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, Fault::unreachable},
        ErrorCase{"ProxyFailed", G_IO_ERROR, G_IO_ERROR_PROXY_FAILED, Fault::proxy},
        ErrorCase{"ProxyNeedsAuthentication", G_IO_ERROR, G_IO_ERROR_PROXY_NEED_AUTH, Fault::proxy},
        ErrorCase{"ProxyRefusedAuthentication", G_IO_ERROR, G_IO_ERROR_PROXY_AUTH_FAILED, Fault::proxy},
        ErrorCase{"ProxyNotAllowed", G_IO_ERROR, G_IO_ERROR_PROXY_NOT_ALLOWED, Fault::proxy},
        ErrorCase{"OtherIoError", G_IO_ERROR, G_IO_ERROR_FAILED, Fault::unknown},
        // The same number in another domain means something else.
        ErrorCase{"TlsHandshake", G_TLS_ERROR, G_TLS_ERROR_NOT_TLS, Fault::unknown},
        ErrorCase{"RefusedCodeOfAnotherDomain", G_TLS_ERROR, G_IO_ERROR_CONNECTION_REFUSED, Fault::unknown}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// A null error is accepted and must not be read through. This test runs under the plain suite
// name, while the table's cases run under WebKitErrors/ConnectionFaultOf, which matters when
// filtering.
TEST(ConnectionFaultOf, NoErrorIsUnknown) { EXPECT_EQ(connectionFaultOf(nullptr), Fault::unknown); }

}  // namespace
}  // namespace csrc::browser::webkit
