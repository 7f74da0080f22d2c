#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/protocol/account_response.hpp"
#include "core/protocol/client_msg.hpp"
#include "core/protocol/server_msg.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/object/handle.hpp"
#include "engine/scene/node.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "engine/variant/string.hpp"
#include "extension/net/traffic_window.hpp"
#include "extension/net/transport/async_runtime.hpp"
#include "extension/net/transport/frame_buffer.hpp"
#include "extension/net/transport/receiver.hpp"
#include "extension/net/transport/sender.hpp"
#include "extension/net/transport/socket_status.hpp"
#include "extension/net/transport/trust_anchors.hpp"
#include "extension/net/transport/wire_stats.hpp"

namespace vx {

class VxWorld;
struct WorldCommand;

// The autoloaded "NetworkSocket" node: the engine-thread end of the network
// client. It owns the asynchronous runtime the two connection tasks run
// on, the status channel they report through, its ends of the account and
// zone frame channels and the traffic statistics. Once per frame it folds
// the game bridge's counters into the statistics, handles the tasks' status
// events, turns the world's queued requests into connect calls and client
// messages, and decodes every frame that arrived, account replies first,
// into calls on the "World" node. It holds no game state.
//
// Connections are replaced, never retried: each connect builds a fresh
// channel set and raises that kind's generation, and the events of a task
// of an older generation are dropped, so a replaced connection winding down
// cannot disturb the live one. Every status event, queued request and
// decoded message is an engine entry of its own: one that aborts is
// reported and the rest of the frame goes on.
class VxNetworkSocket : public engine::Node {
    VX_CLASS(VxNetworkSocket, engine::Node)

public:
    VxNetworkSocket();
    ~VxNetworkSocket() override;

    void _ready() override;
    void _process(double delta) override;

    // Engine-visible, in registration order.
    void connect_auth(const engine::String& host, std::int64_t port);
    void connect_game(const engine::String& host, std::int64_t port);
    void send_auth(const engine::PackedByteArray& data);
    void send_game(const engine::PackedByteArray& data);
    double rx_kbps() const { return rates_.rx_kbps; }
    double tx_kbps() const { return rates_.tx_kbps; }
    double rx_pps() const { return rates_.rx_pps; }
    double tx_pps() const { return rates_.tx_pps; }
    double tx_fps() const { return rates_.tx_fps; }
    double tx_batch_avg() const { return rates_.tx_batch_avg; }
    void disconnect_game();

    // Encodes the message and queues it as one frame on the zone
    // connection; nothing at all without one or when it does not encode.
    void send_client_msg(const ClientMsg& message);

    // What one decoded reply or message does to the world; without a live
    // world only their prints and debug events happen.
    static void dispatch_account_response(const engine::Handle<VxWorld>& world, AccountResponse&& response);
    static void dispatch_server_msg(const engine::Handle<VxWorld>& world, ServerMsg&& message);

    // Code-facing, not engine-visible: the anchors the account connection's
    // TLS verifies against (null: the built-in roots). Only the test support
    // library can make others.
    void set_trust_anchors(std::shared_ptr<const TrustAnchors> anchors) { trust_ = std::move(anchors); }

    // Read-outs for the client's own checks and tests.
    const TrafficWindow& traffic_window() const { return window_; }
    const TrafficRates& traffic_rates() const { return rates_; }
    const engine::Handle<VxWorld>& world_handle() const { return world_; }
    bool has_runtime() const { return runtime_ != nullptr; }
    bool has_auth_channel() const { return auth_tx_.has_value(); }
    bool has_game_channel() const { return game_tx_.has_value(); }
    std::size_t queued_auth_frames() const { return auth_rx_ ? auth_rx_->queued() : 0; }
    std::size_t queued_game_frames() const { return game_rx_ ? game_rx_->queued() : 0; }
    std::uint64_t auth_generation() const { return auth_generation_; }
    std::uint64_t game_generation() const { return game_generation_; }

    static void _bind_methods(engine::ClassBuilder<VxNetworkSocket>& c);

private:
    // The per-frame steps.
    void fold_bridge_counters();
    void handle_status_events();
    void handle_status(const SocketStatus& status);
    bool is_current(const SocketStatus& status) const;
    // The world as the end of its zone connection leaves it: unlinked, and
    // the zone's ships, stations and objects gone.
    void leave_zone();
    void drain_outbox();
    void handle_command(WorldCommand&& command);
    void drain_account_frames();
    void drain_zone_frames();

    // The bridge node named `name` under the root, wired with `sender`
    // (or left as it is, with the debug warning, when it is not there).
    template <class Bridge>
    void wire_bridge(const char* name, Sender<FrameBuffer> sender);

    // Declared first so that it goes last: stopping it ends the tasks that
    // are still running, after this node's channel ends are closed.
    std::shared_ptr<AsyncRuntime> runtime_;
    engine::Handle<VxWorld> world_;
    std::optional<Sender<FrameBuffer>> auth_tx_;
    std::optional<Sender<FrameBuffer>> game_tx_;
    std::optional<Receiver<FrameBuffer>> auth_rx_;
    std::optional<Receiver<FrameBuffer>> game_rx_;
    std::optional<Receiver<SocketStatus>> status_rx_;
    std::optional<Sender<SocketStatus>> status_tx_;
    std::shared_ptr<WireStats> wire_stats_;
    TrafficWindow window_;
    TrafficRates rates_;
    std::shared_ptr<const TrustAnchors> trust_;

    // The generation of the latest connection of each kind; the tasks stamp
    // their events with theirs.
    std::uint64_t auth_generation_ = 0;
    std::uint64_t game_generation_ = 0;
    // A zone connection ended by disconnect_game still reports its end
    // after a newer connect_game, as long as the newer one has not come up.
    std::optional<std::uint64_t> released_game_generation_;
    bool current_game_connected_ = false;
};

}  // namespace vx
