/*
 * Runs TlsServerName::parse over a table of hosts: each is either refused or sorted into DNS name
 * or IP address, together with the text to use.
 */
#include <string>

#include <gtest/gtest.h>

#include "extension/net/transport/tls_server_name.hpp"

namespace vx {
namespace {

TEST(TlsServerName, ClassifiesHosts) {
    using Kind = TlsServerName::Kind;
    struct Case {
        std::string host;
        bool valid;
        Kind kind;
        std::string text;
    };
    const std::string label63(63, 'a');
    // Three labels of 63, three dots and 61 more make 253, which is accepted; one more character
    // is refused, although its last label has only 62.
    const std::string long_name = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');  // 253
    // Case is kept and one trailing dot is removed, but two are refused. A name ending in an
    // all-digit label must be a complete IPv4 address, so "127.1" and "example.123" fail.
    const Case cases[] = {
        {"localhost", true, Kind::kDnsName, "localhost"},
        {"Account.Example.COM", true, Kind::kDnsName, "Account.Example.COM"},
        {"example.com.", true, Kind::kDnsName, "example.com"},
        {"under_score.example", true, Kind::kDnsName, "under_score.example"},
        {"a-b.c-d", true, Kind::kDnsName, "a-b.c-d"},
        {"127.0.0.1", true, Kind::kIpAddress, "127.0.0.1"},
        {"::1", true, Kind::kIpAddress, "::1"},
        {label63 + ".x", true, Kind::kDnsName, label63 + ".x"},
        {long_name, true, Kind::kDnsName, long_name},
        {"127.1", false, {}, ""},
        {"1.2.3.4.5", false, {}, ""},
        {"example.123", false, {}, ""},
        {"", false, {}, ""},
        {".", false, {}, ""},
        {"a..b", false, {}, ""},
        {".a", false, {}, ""},
        {"a.b..", false, {}, ""},
        {"-a.example", false, {}, ""},
        {"a-.example", false, {}, ""},
        {"*.example.com", false, {}, ""},
        {"host name", false, {}, ""},
        {"[::1]", false, {}, ""},
        {std::string(64, 'a') + ".x", false, {}, ""},
        {long_name + "b", false, {}, ""},
    };
    for (const Case& c : cases) {
        const auto name = TlsServerName::parse(c.host);
        ASSERT_EQ(name.has_value(), c.valid) << "'" << c.host << "'";
        // A refused host has no kind or text to compare.
        if (!name) continue;
        EXPECT_EQ(name->kind, c.kind) << c.host;
        EXPECT_EQ(name->text, c.text) << c.host;
    }
}

}  // namespace
}  // namespace vx
