#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ssl/context.hpp>
#include <openssl/ssl.h>

#include "core/def/registry.hpp"
#include "servers/account_server.hpp"
#include "servers/account_store.hpp"
#include "servers/event_text.hpp"
#include "servers/server_profile.hpp"
#include "servers/zone_server.hpp"
#include "servers/zone_token_table.hpp"

namespace vx::servers {

// Where the pair listens and what it starts with.
struct LoopbackOptions {
    // 0 picks a free port: odd for the account server's plain listener.
    std::uint16_t account_port = 0;
    std::uint16_t zone_port = 0;
    // A server TLS context (certificate and key set): adds an account TLS
    // listener on an even port. Only in-process clients given the matching
    // trust anchors can use it.
    SSL_CTX* tls_context = nullptr;
    std::uint16_t account_tls_port = 0;
    ServerProfile profile;
    EventSink on_event;
};

// The loopback account and zone servers as one component: they share the
// account store and the zone-token table and run on one thread of their
// own, which owns every piece of server state, so sessions reach each other
// without locks. Constructed listening; stopping or destroying it ends
// every session and joins the thread within a second.
class LoopbackServers {
public:
    // Throws ListenError when a port cannot be taken.
    explicit LoopbackServers(LoopbackOptions options = {});
    ~LoopbackServers();

    LoopbackServers(const LoopbackServers&) = delete;
    LoopbackServers& operator=(const LoopbackServers&) = delete;

    AccountServer& account() { return *account_; }
    ZoneServer& zone() { return *zone_; }

    std::uint16_t account_port() const { return account_->port(); }
    std::uint16_t account_tls_port() const { return account_->tls_port(); }
    std::uint16_t zone_port() const { return zone_->port(); }
    std::string account_addr() const { return "127.0.0.1:" + std::to_string(account_port()); }
    std::string account_tls_addr() const { return "127.0.0.1:" + std::to_string(account_tls_port()); }
    std::string zone_addr() const { return "127.0.0.1:" + std::to_string(zone_port()); }

    // Changes the profile on the server thread; connections accepted after
    // it see the change. False when the thread did not get to it in time.
    bool configure(std::function<void(ServerProfile&)> change,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // The players in the zone now, in the order they joined; empty when the
    // server thread did not answer in time.
    std::vector<ZoneServer::ZonePlayer> zone_players(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Ends every session and joins the server thread. Idempotent.
    void stop();

private:
    std::optional<asio::io_context> io_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::optional<asio::ssl::context> tls_;
    ServerProfile profile_;
    DefRegistry registry_;
    AccountStore store_;
    ZoneTokenTable tokens_;
    std::unique_ptr<ZoneServer> zone_;
    std::unique_ptr<AccountServer> account_;
    std::thread thread_;
    std::future<void> finished_;
    bool stopped_ = false;
};

}  // namespace vx::servers
