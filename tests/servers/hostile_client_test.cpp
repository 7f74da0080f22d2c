/*
 * Connects misbehaving raw TCP clients to in-process loopback servers and checks in the session
 * log how each session ended. A blocking socket wrapper sends bytes exactly as given, so a test
 * can break the version, the framing or the close. A session is found by its index in the log,
 * read as the accepted count just before connecting, so hostile clients must connect one at a
 * time. Between cases a normal client logs in and joins, and fifty idle connections opened first
 * must still be open at the end.
 */
#include <chrono>
#include <memory>
#include <vector>

#include <asio/connect.hpp>
#include <asio/read.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <gtest/gtest.h>

#include "servers/loopback_servers.hpp"
#include "servers/protocol_client.hpp"
#include "support/net/test_ca.hpp"
#include "support/net/tls_server_context.hpp"

namespace vx {
namespace {

using namespace std::chrono_literals;
using servers::LoopbackOptions;
using servers::LoopbackServers;
using servers::SessionEnd;
using Bytes = std::vector<std::uint8_t>;

// A blocking client that writes whatever it is told.
class RawClient {
public:
    RawClient(asio::io_context& io, std::uint16_t port) : socket_(io) {
        socket_.connect({asio::ip::address_v4::loopback(), port});
    }
    void write(const Bytes& bytes) { asio::write(socket_, asio::buffer(bytes)); }
    // Blocks until exactly `count` bytes have come and drops them; an early close by the server
    // throws.
    void read(std::size_t count) {
        Bytes bytes(count);
        asio::read(socket_, asio::buffer(bytes));
    }
    void close() { socket_.close(); }
    void reset() {
        // Linger with a zero timeout makes close send a reset instead of an orderly end of stream,
        // so the server's read fails with an error.
        socket_.set_option(asio::socket_base::linger(true, 0));
        socket_.close();
    }

private:
    asio::ip::tcp::socket socket_;
};

Bytes frame(const Bytes& payload) {
    Bytes bytes;
    bytes.reserve(payload.size() + 4);
    // Four-byte big-endian length, of which only the low byte is filled, so a payload may have at
    // most 255 bytes. An 11-byte payload becomes 0, 0, 0, 11 and then its bytes, 15 in all.
    for (const std::uint8_t b : {std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t(payload.size())}) {
        bytes.push_back(b);
    }
    for (const std::uint8_t b : payload) bytes.push_back(b);
    return bytes;
}

// The road a well-behaved client takes: log in, fetch a token, join.
void normal_client_joins(LoopbackServers& servers, const std::string& name) {
    const std::string token = test::zone_token_for(servers, name);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_FALSE(token.empty());
    test::ZoneClient zone;
    test::connect_zone(zone, servers);
    zone.send(ClientMsg::ZoneLogin{token});
    auto self = zone.wait_for<ServerMsg::PlayerJoined>();
    ASSERT_TRUE(self);
    EXPECT_EQ(self->name, name);
}

SessionEnd end_of(LoopbackServers& servers, std::size_t index) {
    const auto& log = servers.zone().log();
    // The size is tested first because the session may not be in the log yet. After a timeout the
    // result is kOpen when there is no such session, so a missing one fails the caller's
    // comparison.
    log.wait([index](const auto&, const auto& s) { return s.size() > index && !s[index].open(); }, test::kWait);
    const auto sessions = log.sessions();
    return sessions.size() > index ? sessions[index].end : SessionEnd::kOpen;
}

TEST(HostileClients, EachEndsOnlyItsOwnSessionWhileANormalClientPlays) {
    test::TestCa ca;
    const auto leaf = ca.issue({.dns_names = {"localhost"}, .ip_addresses = {"127.0.0.1"}});
    const SslCtxPtr tls = test::make_tls_server_context({.certificate = &leaf});
    LoopbackOptions options;
    // The options carry a raw pointer, so `tls` is declared before `servers` and outlives it.
    options.tls_context = tls.get();
    options.profile.write_queue_cap = 1u << 20;
    LoopbackServers servers(std::move(options));
    asio::io_context io;
    const std::uint16_t zone = servers.zone_port();

    // Fifty idle connections, open throughout.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 50; ++i) idle.push_back(std::make_unique<RawClient>(io, zone));
    // A connect can return before the server has accepted, so wait for all fifty. They then hold
    // indexes 0 to 49, which the last loop relies on.
    ASSERT_TRUE(servers.zone().log().wait_accepted(50, test::kWait));

    struct Case {
        const char* name;
        std::function<void(RawClient&)> act;
        SessionEnd end;
    };
    // Apart from the first and fourth, the cases open with the version bytes 0, 1. The oversized
    // header announces 0x00800001, or 8,388,609 bytes, one more than 8 MiB, and sends no payload,
    // so the header alone must end the session.
    const std::vector<Case> cases = {
        {"garbage version", [](RawClient& c) { c.write({'G', 'E', 'T', ' '}); }, SessionEnd::kBadVersion},
        {"oversized header", [](RawClient& c) { c.write({0, 1, 0x00, 0x80, 0x00, 0x01}); }, SessionEnd::kFrameTooBig},
        {"close mid-frame",
         [](RawClient& c) {
             // The header announces 50 bytes and three follow, so 47 are missing at the close.
             c.write({0, 1, 0, 0, 0, 50, 1, 2, 3});
             // Read first: closing with unread input would send a reset.
             c.read(2);
             c.close();
         },
         SessionEnd::kClosedMidFrame},
        {"close before the version", [](RawClient& c) { c.write({0}); c.close(); }, SessionEnd::kNoVersion},
        {"reset", [](RawClient& c) { c.write({0, 1}); c.read(2); c.reset(); }, SessionEnd::kReadError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be read before connecting: the count so far is the index the new session gets. The
        // first case gets 50 and its normal client 51, so the second case gets 52.
        const std::size_t index = servers.zone().log().accepted();
        RawClient client(io, zone);
        c.act(client);
        EXPECT_EQ(end_of(servers, index), c.end) << servers::session_end_text(end_of(servers, index));
        normal_client_joins(servers, std::string("After") + std::to_string(index));
    }

    // An undecodable frame is recorded with its bytes and error; the session
    // goes on and is still answered.
    {
        // Arrivals are counted across sessions, so this client's bad frame lands at `index` and
        // its time sync at `index + 1`.
        const std::size_t index = servers.zone().log().arrivals().size();
        RawClient client(io, zone);
        client.write({0, 1});
        client.write(frame({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}));
        client.write(frame(*ClientMsg(ClientMsg::TimeSyncRequest{5}).serialize()));
        ASSERT_TRUE(servers.zone().log().wait_arrivals(index + 2, test::kWait));
        const auto arrivals = servers.zone().log().arrivals();
        EXPECT_TRUE(arrivals[index].error.has_value());
        EXPECT_FALSE(arrivals[index].message.has_value());
        EXPECT_EQ(arrivals[index].bytes.size(), 11u);
        ASSERT_TRUE(arrivals[index + 1].message.has_value());
        EXPECT_EQ(servers.zone().log().session(arrivals[index].session)->end, SessionEnd::kOpen);
    }

    // A TLS client that closes during its handshake.
    {
        const std::size_t index = servers.account().log().accepted();
        RawClient client(io, servers.account_tls_port());
        // A TLS record header is five bytes long, so even the first record is cut short.
        client.write({0x16, 0x03, 0x01, 0x00});
        client.close();
        ASSERT_TRUE(servers.account().log().wait(
            [index](const auto&, const auto& s) { return s.size() > index && !s[index].open(); }, test::kWait));
        EXPECT_EQ(servers.account().log().sessions()[index].end, SessionEnd::kTlsFailed);
    }

    // A client that never reads: its queue fills to the cap and only its
    // session is closed.
    {
        const std::size_t index = servers.zone().log().accepted();
        RawClient client(io, zone);
        client.write({0, 1});
        ASSERT_TRUE(servers.zone().log().wait(
            [index](const auto&, const auto& s) { return s.size() > index && s[index].ready; }, test::kWait));
        const auto id = servers.zone().log().sessions()[index].id;
        // 64 payloads of 512 KiB make 32 MiB, far beyond the 1 MiB cap set above even after the
        // socket buffers have taken their share.
        for (int i = 0; i < 64; ++i) servers.zone().send_payloads(id, {Bytes(512 * 1024, 7)});
        EXPECT_EQ(end_of(servers, index), SessionEnd::kWriteQueueFull);
        normal_client_joins(servers, "AfterFlood");
    }

    // Every other client has gone by now; the idle ones are still served.
    EXPECT_TRUE(servers.zone().log().wait(
        [](const auto&, const auto& sessions) {
            std::size_t open = 0;
            for (const auto& s : sessions) open += s.open() ? 1 : 0;
            return open == 50;
        },
        test::kWait));
    // The count alone would not show which sessions are open; indexes 0 to 49 are the idle ones.
    for (std::size_t i = 0; i < 50; ++i) EXPECT_TRUE(servers.zone().log().sessions()[i].open());
}

}  // namespace
}  // namespace vx
