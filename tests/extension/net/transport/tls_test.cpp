/*
 * Runs the auth connection over TLS against a local test server with certificates made for each
 * test, and checks which servers are accepted and how connections end. The fixture's CA signs the
 * certificates, and its trust anchors add that CA to the built-in roots. start_auth() takes the
 * address to connect to, the host to check the certificate against, whether to use TLS, and the
 * anchors. An accepted server gives the statuses connected, then disconnected; a refused one gives
 * a single AuthFailed with the address and the reason.
 */
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/net/debug_recorder.hpp"
#include "support/net/test_ca.hpp"
#include "support/net/test_server.hpp"
#include "support/net/test_trust_anchors.hpp"
#include "support/net/task_harness.hpp"

namespace vx {
namespace {

using test::Bytes;
using test::CertificateRequest;
using test::DebugRecorder;
using test::TaskHarness;
using test::TestCa;
using test::TestCertificate;
using test::TestConnection;
using test::TestServer;
using test::TestServerTls;

const std::vector<SocketStatus> kConnectedThenDisconnected{{SocketStatus::AuthConnected{}},
                                                           {SocketStatus::AuthDisconnected{}}};

// The validity period keeps the request's defaults; a test that needs another one sets it on the
// result.
CertificateRequest for_names(std::vector<std::string> dns, std::vector<std::string> ips = {}) {
    CertificateRequest request;
    request.dns_names = std::move(dns);
    request.ip_addresses = std::move(ips);
    return request;
}

// One trusted test CA and the anchors that add it to the built-in roots.
struct TlsFixture : testing::Test {
    // Must stay declared before the anchors, which are built from its certificate: members are
    // initialised in order of declaration.
    TestCa ca{"vx trusted test ca"};
    std::shared_ptr<const TrustAnchors> trust = TestTrustAnchors::builtin_plus(ca.certificate());
};

// The server greets with its version and a frame right behind it, echoes one
// frame and stays until the client goes.
void greet_and_echo(TestConnection& c) {
    EXPECT_TRUE(c.read_client_version());
    // The version reply 0, 1 and a frame of length 2 go out in one write, so the client can
    // decrypt frame bytes together with the reply.
    c.write(Bytes{0, 1, 0, 0, 0, 2, 'h', 'i'});
    if (auto frame = c.read_frame()) c.write_frame(*frame);
    c.wait_for_close();
}

using TlsConnection = TlsFixture;

TEST_F(TlsConnection, TrustedCertificatesConnect) {
    struct Case {
        const char* host;
        CertificateRequest request;
    };
    // A numeric host is checked against the certificate's address entries, a name against its DNS
    // entries, so each case fills only the list it needs.
    const Case cases[] = {
        {"localhost", for_names({"localhost"})},
        {"127.0.0.1", for_names({}, {"127.0.0.1"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        // Declared before the server, which gets a pointer to it and so must be destroyed first.
        const TestCertificate cert = ca.issue(c.request);
        TestServer server(greet_and_echo, TestServerTls{&cert});
        DebugRecorder debug;
        TaskHarness task;
        task.start_auth(std::string(c.host) + ":" + std::to_string(server.port()), c.host, true, trust);
        EXPECT_EQ(task.next_frame(), FrameBuffer(Bytes{'h', 'i'}));
        task.send({5, 6, 7});
        EXPECT_EQ(task.next_frame(), FrameBuffer(Bytes{5, 6, 7}));
        task.close_outbound();
        EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
        EXPECT_TRUE(debug.contains("auth connected (TLS)"));
    }
}

TEST_F(TlsConnection, UntrustedOrWrongCertificatesAreRefused) {
    // Signs like the fixture's CA, but is not among the anchors the client gets.
    const TestCa stranger("vx stranger ca");
    struct Case {
        const char* name;
        TestCertificate cert;
        const char* host;
        const char* reason;
    };
    CertificateRequest expired = for_names({"localhost"});
    // Both offsets are negative: the certificate was valid from 48 hours ago until 24 hours ago.
    expired.valid_from = -std::chrono::hours(48);
    expired.valid_until = -std::chrono::hours(24);
    // Each certificate has one flaw and is otherwise acceptable, so the reason in the error text
    // shows which check refused it. The wrong address, for example, is signed by the trusted CA
    // and in date.
    const Case cases[] = {
        {"untrusted CA", stranger.issue(for_names({"localhost"})), "localhost", "unable to get local issuer certificate"},
        {"wrong host name", ca.issue(for_names({"other.example"})), "localhost", "hostname mismatch"},
        {"wrong address", ca.issue(for_names({}, {"127.0.0.2"})), "127.0.0.1", "IP address mismatch"},
        {"expired", ca.issue(expired), "localhost", "certificate has expired"},
        {"self-signed", TestCa::self_signed(for_names({"localhost"})), "localhost", "self-signed certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server(greet_and_echo, TestServerTls{&c.cert});
        DebugRecorder debug;
        TaskHarness task;
        const std::string addr = std::string(c.host) + ":" + std::to_string(server.port());
        task.start_auth(addr, c.host, true, trust);
        const auto statuses = task.statuses_until_end();
        // Only the failure may be reported: a connected status before it would mean the
        // certificate was checked too late.
        ASSERT_EQ(statuses.size(), 1u);
        const auto* failed = std::get_if<SocketStatus::AuthFailed>(&statuses[0].event);
        ASSERT_NE(failed, nullptr);
        EXPECT_TRUE(failed->text.starts_with(addr + ": certificate verify failed")) << failed->text;
        EXPECT_NE(failed->text.find(c.reason), std::string::npos) << failed->text;
        // The status text is the address, ": " and the reason, while the event has the reason
        // alone. For "localhost:4433" the cut is after 14 + 2 characters.
        EXPECT_TRUE(debug.contains("auth TLS handshake failed: " + failed->text.substr(addr.size() + 2)));
        EXPECT_TRUE(server.wait_finished(1));
        // The client breaks off the handshake, so the server counts a failure too.
        EXPECT_EQ(server.handshake_failures(), 1u);
    }
}

TEST_F(TlsConnection, AHostThatIsNeitherAddressNorNameFailsOnlyWithTls) {
    // Covers both the name and the loopback address, so the certificate cannot be the cause of the
    // refusal.
    const TestCertificate cert = ca.issue(for_names({"localhost"}, {"127.0.0.1"}));
    TestServer tls_server([](TestConnection&) {}, TestServerTls{&cert});
    {
        DebugRecorder debug;
        TaskHarness task;
        const std::string addr = "127.1:" + std::to_string(tls_server.port());
        task.start_auth(addr, "127.1", true, trust);
        EXPECT_EQ(task.statuses_until_end(),
                  (std::vector<SocketStatus>{{SocketStatus::AuthFailed{addr + ": invalid dns name"}}}));
        EXPECT_TRUE(debug.contains("auth TLS handshake failed: invalid dns name"));
        EXPECT_TRUE(tls_server.wait_finished(1)) << "the TCP connection was made and closed";
    }
    TestServer plain_server([](TestConnection& c) {
        EXPECT_TRUE(c.accept_version());
        c.wait_for_close();
    });
    TaskHarness task;
    // Without TLS no server name is needed, and the same host text connects.
    task.start_auth("127.1:" + std::to_string(plain_server.port()), "127.1", false);
    ASSERT_EQ(task.next_status(), SocketStatus{SocketStatus::AuthConnected{}});
    task.close_outbound();
    // The list begins with the first status again, although next_status() has already returned it
    // above.
    EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
}

// Connects to 127.0.0.1:port with a bare OpenSSL client that accepts TLS 1.0
// to 1.1 and no certificate checks; true when the handshake completes.
bool legacy_client_handshakes(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // A server that goes silent makes the handshake fail after five seconds instead of blocking
    // the test.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Failures are gathered in ok rather than returned at once, so the cleanup at the end runs on
    // every path.
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    SslCtxPtr ctx(SSL_CTX_new(TLS_client_method()));
    // Higher OpenSSL security levels can rule out these old protocol versions, so the level is
    // lowered here and again in the cipher list.
    SSL_CTX_set_security_level(ctx.get(), 0);
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_VERSION);
    SSL_CTX_set_max_proto_version(ctx.get(), TLS1_1_VERSION);
    SSL_CTX_set_cipher_list(ctx.get(), "DEFAULT:@SECLEVEL=0");
    SslPtr ssl(SSL_new(ctx.get()));
    SSL_set_fd(ssl.get(), fd);
    ok = ok && SSL_connect(ssl.get()) == 1 && SSL_version(ssl.get()) == TLS1_1_VERSION;
    if (ok) SSL_shutdown(ssl.get());
    // Failed OpenSSL calls leave entries in this thread's error queue, where a later call's error
    // check could mistake them for its own.
    ERR_clear_error();
    // SSL_set_fd() does not hand over the descriptor: freeing the SSL object leaves it open, and
    // it is closed once, by hand.
    ssl.reset();
    ::close(fd);
    return ok;
}

TEST_F(TlsConnection, AServerOfferingOnlyTls11IsRefused) {
    const TestCertificate cert = ca.issue(for_names({"localhost"}));
    TestServer server([](TestConnection&) {}, TestServerTls{&cert, TLS1_VERSION, TLS1_1_VERSION});
    // Without this probe, a server unable to handshake at all would make the refusal below look
    // like a success.
    ASSERT_TRUE(legacy_client_handshakes(server.port())) << "the server really speaks TLS 1.1";

    TaskHarness task;
    const std::string addr = "localhost:" + std::to_string(server.port());
    task.start_auth(addr, "localhost", true, trust);
    const auto statuses = task.statuses_until_end();
    ASSERT_EQ(statuses.size(), 1u);
    const auto* failed = std::get_if<SocketStatus::AuthFailed>(&statuses[0].event);
    ASSERT_NE(failed, nullptr);
    // Only the address prefix is fixed here; the reason is left open.
    EXPECT_TRUE(failed->text.starts_with(addr + ": ")) << failed->text;
    // Two connections: the probe and the task.
    EXPECT_TRUE(server.wait_finished(2));
}

TEST_F(TlsConnection, TheBuiltInRootsAloneDoNotTrustTheTestCa) {
    const TestCertificate cert = ca.issue(for_names({"localhost"}));
    TestServer server(greet_and_echo, TestServerTls{&cert});
    TaskHarness task;
    // No anchors are passed, so the certificate that other tests accept now has an unknown issuer.
    task.start_auth("localhost:" + std::to_string(server.port()), "localhost", true);
    const auto statuses = task.statuses_until_end();
    ASSERT_EQ(statuses.size(), 1u);
    const auto* failed = std::get_if<SocketStatus::AuthFailed>(&statuses[0].event);
    ASSERT_NE(failed, nullptr);
    EXPECT_NE(failed->text.find("unable to get local issuer certificate"), std::string::npos) << failed->text;
}

TEST_F(TlsConnection, PeerClosingWithOrWithoutCloseNotify) {
    struct Case {
        const char* name;
        bool notify;
        bool mid_frame;
        const char* event;
    };
    // A missing close_notify is not an error by itself: what counts is whether the stream stops
    // between frames or inside one.
    const Case cases[] = {
        {"close_notify between frames", true, false, "server disconnected"},
        {"no close_notify between frames", false, false, "server disconnected"},
        {"no close_notify inside a frame", false, true, "read error: bytes remaining on stream"},
    };
    const TestCertificate cert = ca.issue(for_names({"localhost"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server(
            [&](TestConnection& connection) {
                EXPECT_TRUE(connection.accept_version());
                connection.write_frame(Bytes{1});
                // The length says 9 and one payload byte follows, so 8 are missing when the
                // connection closes.
                if (c.mid_frame) connection.write(Bytes{0, 0, 0, 9, 1});
                if (c.notify) {
                    connection.close();
                } else {
                    connection.close_without_notify();
                }
            },
            TestServerTls{&cert});
        DebugRecorder debug;
        TaskHarness task;
        task.start_auth("localhost:" + std::to_string(server.port()), "localhost", true, trust);
        EXPECT_EQ(task.statuses_until_end(), kConnectedThenDisconnected);
        // The whole frame sent before the close must be delivered in all cases, even when a
        // cut-off frame follows it.
        EXPECT_EQ(task.next_frame(), FrameBuffer(Bytes{1}));
        const auto events = debug.events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().message, c.event);
    }
}

}  // namespace
}  // namespace vx
