#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "extension/net/transport/async_runtime.hpp"
#include "extension/net/transport/channel.hpp"
#include "extension/net/transport/connection_tasks.hpp"
#include "extension/net/transport/frame_buffer.hpp"
#include "extension/net/transport/socket_status.hpp"
#include "extension/net/transport/wire_stats.hpp"

namespace vx::test {

inline constexpr auto kWait = std::chrono::seconds(5);

template <class Predicate>
bool wait_until(Predicate predicate, std::chrono::milliseconds timeout = kWait) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One connection task on its own runtime, with the engine thread's ends of
// its channels. The task holds the only status sender, so the status channel
// closes exactly when the task has ended: statuses_until_end() then holds
// everything the task ever reported.
class TaskHarness {
public:
    TaskHarness() : runtime_(std::make_unique<AsyncRuntime>(3)) {
        auto [status_tx, status_rx] = make_channel<SocketStatus>();
        auto [out_tx, out_rx] = make_channel<FrameBuffer>();
        auto [in_tx, in_rx] = make_channel<FrameBuffer>();
        status_tx_ = std::move(status_tx);
        status_rx_ = std::move(status_rx);
        out_tx_ = std::move(out_tx);
        out_rx_ = std::move(out_rx);
        in_tx_ = std::move(in_tx);
        in_rx_ = std::move(in_rx);
    }
    ~TaskHarness() { runtime_->stop(); }

    void start_game(std::string addr) {
        runtime_->spawn(run_game_connection(std::move(addr), std::move(status_tx_), std::move(out_rx_),
                                            std::move(in_tx_), stats_));
    }
    void start_auth(std::string addr, std::string host, bool use_tls,
                    std::shared_ptr<const TrustAnchors> trust = nullptr) {
        runtime_->spawn(run_auth_connection(std::move(addr), std::move(host), use_tls, std::move(status_tx_),
                                            std::move(out_rx_), std::move(in_tx_), stats_, std::move(trust)));
    }

    // Queues a frame before or after the start.
    void send(std::vector<std::uint8_t> payload) { out_tx_.send(FrameBuffer(std::move(payload))); }
    Sender<FrameBuffer>& outbound() { return out_tx_; }
    void close_outbound() { out_tx_ = Sender<FrameBuffer>(); }
    void drop_inbound() { in_rx_ = Receiver<FrameBuffer>(); }
    WireStats& stats() { return *stats_; }

    std::optional<SocketStatus> next_status(std::chrono::milliseconds timeout = kWait) {
        std::optional<SocketStatus> status;
        wait_until([&] { return (status = status_rx_.try_recv()).has_value() || status_rx_.is_closed(); }, timeout);
        if (status) statuses_.push_back(*status);
        return status;
    }

    // Everything the task reported (next_status included), once it has ended; the list so far when
    // it does not end in time (ended() then says false).
    std::vector<SocketStatus> statuses_until_end(std::chrono::milliseconds timeout = kWait) {
        ended_ = wait_until(
            [&] {
                for (auto& status : status_rx_.drain()) statuses_.push_back(std::move(status));
                return status_rx_.is_closed();
            },
            timeout);
        return statuses_;
    }
    bool ended() const { return ended_; }

    std::optional<FrameBuffer> next_frame(std::chrono::milliseconds timeout = kWait) {
        std::optional<FrameBuffer> frame;
        wait_until([&] { return (frame = in_rx_.try_recv()).has_value(); }, timeout);
        return frame;
    }

private:
    std::shared_ptr<WireStats> stats_ = std::make_shared<WireStats>();
    Sender<SocketStatus> status_tx_;
    Receiver<SocketStatus> status_rx_;
    Sender<FrameBuffer> out_tx_;
    Receiver<FrameBuffer> out_rx_;
    Sender<FrameBuffer> in_tx_;
    Receiver<FrameBuffer> in_rx_;
    std::vector<SocketStatus> statuses_;
    bool ended_ = false;
    std::unique_ptr<AsyncRuntime> runtime_;
};

}  // namespace vx::test

namespace vx {
// Readable statuses in test failure output.
inline void PrintTo(const SocketStatus& status, std::ostream* out) { *out << describe(status); }
}  // namespace vx
