/*
 * Starts loopback servers and checks, from the client's side, their TLS endpoint and the parity of
 * their ports. A test certificate authority issues the leaf the server presents. A client that is
 * handed that authority as an extra anchor completes the handshake, while one without it must
 * fail. Parity is checked through whole servers and through the bare listen function, where the
 * plain account port is odd and the TLS one even. The servers get the TLS context as a raw
 * pointer, so each test declares the TLS bundle first and it outlives them.
 */
#include <set>
#include <vector>

#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include "servers/listen_error.hpp"
#include "servers/loopback_servers.hpp"
#include "servers/port_binding.hpp"
#include "servers/protocol_client.hpp"
#include "support/net/debug_recorder.hpp"
#include "support/net/test_ca.hpp"
#include "support/net/test_trust_anchors.hpp"
#include "support/net/tls_server_context.hpp"

namespace vx {
namespace {

using servers::LoopbackOptions;
using servers::LoopbackServers;

// The servers' default TLS leaf: DNS localhost and IP 127.0.0.1.
struct LoopbackTls {
    // Members initialise in declaration order: the leaf is signed by this authority and the
    // context is built from the leaf, so the three can't be reordered.
    test::TestCa ca;
    test::TestCertificate leaf = ca.issue({.common_name = "vx loopback", .dns_names = {"localhost"},
                                           .ip_addresses = {"127.0.0.1"}});
    SslCtxPtr context = test::make_tls_server_context({.certificate = &leaf});
};

TEST(AccountTls, ClientWithTheTestAnchorsRunsTheRoadOverTls) {
    LoopbackTls tls;
    LoopbackOptions options;
    options.tls_context = tls.context.get();
    LoopbackServers servers(std::move(options));
    EXPECT_EQ(servers.account_tls_port() % 2, 0);
    EXPECT_EQ(servers.account_port() % 2, 1);

    // Each host is used both in the address and as the name to verify, so the leaf has to match
    // once by its IP entry and once by its DNS entry.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        test::DebugRecorder debug;
        test::AccountClient client;
        client.task().start_auth(std::string(host) + ":" + std::to_string(servers.account_tls_port()), host, true,
                                 TestTrustAnchors::builtin_plus(tls.ca.certificate()));
        ASSERT_TRUE(client.connected());
        EXPECT_TRUE(debug.contains("auth connected (TLS)"));
        client.send(AccountRequest::Signup{std::string("Tls") + host, "pw", ""});
        EXPECT_TRUE(client.expect<AccountResponse::AccountCreated>());
    }
    // The two loop clients are sessions 0 and 1, which is why the failed handshake below is looked
    // up as the third entry, s[2].
    const auto sessions = servers.account().log().sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_TRUE(sessions[0].tls);

    // A client that trusts only the built-in roots fails its handshake; the
    // server records it and carries on.
    test::TaskHarness untrusting;
    untrusting.start_auth(servers.account_tls_addr(), "127.0.0.1", true);
    auto status = untrusting.next_status();
    ASSERT_TRUE(status);
    EXPECT_TRUE(std::holds_alternative<SocketStatus::AuthFailed>(status->event));
    ASSERT_TRUE(servers.account().log().wait(
        [](const auto&, const auto& s) { return s.size() == 3 && s[2].end == servers::SessionEnd::kTlsFailed; },
        test::kWait));
}

TEST(PortParity, FreePortsKeepTheRuleOverRepeatedStarts) {
    LoopbackTls tls;
    for (int start = 0; start < 12; ++start) {
        LoopbackOptions options;
        options.tls_context = tls.context.get();
        LoopbackServers servers(std::move(options));
        EXPECT_EQ(servers.account_port() % 2, 1) << servers.account_port();
        EXPECT_EQ(servers.account_tls_port() % 2, 0) << servers.account_tls_port();
        EXPECT_NE(servers.zone_port(), 0);
    }
    // Many at once, all held: none may come back twice.
    asio::io_context io;
    for (const auto parity : {servers::PortParity::kOdd, servers::PortParity::kEven}) {
        std::set<std::uint16_t> ports;
        // The acceptors stay in this vector so that their ports remain taken; a closed one could
        // be handed out again and spoil the count.
        std::vector<asio::ip::tcp::acceptor> held;
        for (int i = 0; i < 20; ++i) {
            held.push_back(servers::listen_on_loopback(io, 0, parity));
            ports.insert(held.back().local_endpoint().port());
        }
        for (auto port : ports) EXPECT_EQ(port % 2, parity == servers::PortParity::kOdd ? 1 : 0) << port;
        // A set drops duplicates, so 20 entries after 20 inserts means that no port came back
        // twice.
        EXPECT_EQ(ports.size(), 20u);
    }
}

TEST(PortParity, ATakenPortIsRefusedWithTheSystemText) {
    LoopbackServers first;
    LoopbackOptions options;
    // The first servers are still listening on this port, so asking for it by number has to make
    // the second constructor throw.
    options.account_port = first.account_port();
    try {
        LoopbackServers second(std::move(options));
        FAIL() << "the second bind succeeded";
    } catch (const servers::ListenError& error) {
        EXPECT_EQ(error.port(), first.account_port());
        EXPECT_FALSE(error.system_text().empty());
    }
}

}  // namespace
}  // namespace vx
