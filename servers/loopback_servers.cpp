/*
 * Runs two servers on one asio context driven by one thread. Other threads reach server state by
 * posting work to that context and waiting on a future, with a time limit. Construction opens the
 * listeners before the thread starts, and stopping posts the shutdown, then waits briefly and
 * joins.
 */
#include "servers/loopback_servers.hpp"

#include <asio/post.hpp>

namespace vx::servers {
namespace {

// How long the thread may take to finish its sessions by itself before the
// remaining work is abandoned.
constexpr auto kDrainTime = std::chrono::milliseconds(300);

}  // namespace

LoopbackServers::LoopbackServers(LoopbackOptions options)
    : profile_(std::move(options.profile)), registry_(DefRegistry::builtin()) {
    io_.emplace(1);
    work_.emplace(io_->get_executor());
    if (options.tls_context != nullptr) {
        // asio's context frees the handle it wraps; the caller keeps its own.
        SSL_CTX_up_ref(options.tls_context);
        tls_.emplace(options.tls_context);
    }
    zone_ = std::make_unique<ZoneServer>(*io_, profile_, options.on_event, store_, tokens_, registry_);
    zone_->open(options.zone_port);
    // The zone listener must be open by now, because its port, possibly drawn by the system, is
    // passed on here.
    account_ = std::make_unique<AccountServer>(*io_, profile_, options.on_event, store_, tokens_, registry_,
                                               zone_->port());
    account_->open(options.account_port, tls_ ? &*tls_ : nullptr, options.account_tls_port);

    // The future gives stop() a timed wait, which joining a std::thread cannot do.
    std::promise<void> finished;
    finished_ = finished.get_future();
    thread_ = std::thread([this, finished = std::move(finished)]() mutable {
        io_->run();
        finished.set_value();
    });
}

LoopbackServers::~LoopbackServers() { stop(); }

bool LoopbackServers::configure(std::function<void(ServerProfile&)> change, std::chrono::milliseconds timeout) {
    // Shared with the posted work, which may still run after a timeout has ended this call.
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    asio::post(*io_, [this, change = std::move(change), done] {
        change(profile_);
        done->set_value();
    });
    return future.wait_for(timeout) == std::future_status::ready;
}

std::vector<ZoneServer::ZonePlayer> LoopbackServers::zone_players(std::chrono::milliseconds timeout) {
    auto done = std::make_shared<std::promise<std::vector<ZoneServer::ZonePlayer>>>();
    auto future = done->get_future();
    if (stopped_) return {};
    asio::post(*io_, [this, done] { done->set_value(zone_->players()); });
    if (future.wait_for(timeout) != std::future_status::ready) return {};
    return future.get();
}

void LoopbackServers::stop() {
    if (stopped_) return;
    stopped_ = true;
    asio::post(*io_, [this] {
        account_->shut_down();
        zone_->shut_down();
    });
    // While the guard is held, run() does not return even when idle, so the wait below depends on
    // this release.
    work_.reset();
    // Closed sessions finish on their own; lingering ones are cut off.
    if (finished_.wait_for(kDrainTime) != std::future_status::ready) io_->stop();
    thread_.join();
}

}  // namespace vx::servers
