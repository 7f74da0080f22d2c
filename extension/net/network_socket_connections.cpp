// VxNetworkSocket: the two server connections. Each connect builds a fresh
// channel set, replaces the previous one at once (the previous connection
// then winds down by itself once its last outbound sender is gone), hands
// the new outbound sender to the matching bridge and starts the connection
// task on the runtime; nothing here waits for the network.

#include <string>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "core/util/abort.hpp"
#include "engine/object/borrow_guard.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/net/auth_bridge.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/net/outbound_frame.hpp"
#include "extension/net/transport/channel.hpp"
#include "extension/net/transport/connection_tasks.hpp"
#include "extension/net/transport/debug_log.hpp"
#include "extension/root_child.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// The address text: the host as given and the port's full 64-bit value,
// so that an out-of-range port is refused by the connect rather than
// silently reaching another port.
std::string address_text(const engine::String& host, std::int64_t port) { return fmt::format("{}:{}", host, port); }

// TLS runs exactly on even ports, judged on the whole value (-2 is even).
bool uses_tls(std::int64_t port) { return (port & 1) == 0; }

}  // namespace

template <class Bridge>
void VxNetworkSocket::wire_bridge(const char* name, Sender<FrameBuffer> sender) {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        emit_debug(DebugLevel::kWarning, fmt::format("cannot wire {} — no scene tree", name));
        return;
    }
    engine::Window* root = tree->get_root();
    if (!root) {
        emit_debug(DebugLevel::kWarning, fmt::format("{} autoload not found — no root", name));
        return;
    }
    auto* bridge = root->get_node_as<Bridge>(name);
    if (!bridge) {
        emit_debug(DebugLevel::kWarning, fmt::format("{} autoload not found in scene tree", name));
        return;
    }
    engine::borrow_mut(*bridge)->set_sender(std::move(sender));
    emit_debug(DebugLevel::kInfo, fmt::format("wired tx into {}", name));
}

void VxNetworkSocket::connect_auth(const engine::String& host, std::int64_t port) {
    std::string addr = address_text(host, port);
    if (!runtime_) core_abort("runtime not ready", __FILE__, __LINE__);
    if (!status_tx_) core_abort("status channel not ready", __FILE__, __LINE__);
    std::shared_ptr<AsyncRuntime> runtime = runtime_;
    Sender<SocketStatus> status = status_tx_->clone();

    auto [out_tx, out_rx] = make_channel<FrameBuffer>();
    auto [in_tx, in_rx] = make_channel<FrameBuffer>();
    auth_tx_ = out_tx.clone();
    // Replacing the receiver closes the previous one: its server is heard no more.
    auth_rx_ = std::move(in_rx);
    wire_bridge<VxAuthBridge>("AuthBridge", std::move(out_tx));

    if (!world_.get()) {
        if (auto* world = root_child<VxWorld>(*this, "World")) world_ = world;
    }

    const std::uint64_t generation = ++auth_generation_;
    runtime->spawn(run_auth_connection(std::move(addr), host, uses_tls(port), std::move(status), std::move(out_rx),
                                       std::move(in_tx), wire_stats_, trust_, generation));
}

void VxNetworkSocket::connect_game(const engine::String& host, std::int64_t port) {
    std::string addr = address_text(host, port);
    if (!runtime_) core_abort("runtime not ready", __FILE__, __LINE__);
    if (!status_tx_) core_abort("status channel not ready", __FILE__, __LINE__);
    std::shared_ptr<AsyncRuntime> runtime = runtime_;
    Sender<SocketStatus> status = status_tx_->clone();
    // The live connection ends here, and its own end will be dropped as a
    // replaced one's: the world leaves its zone now, so neither a failing
    // nor a slow successor leaves the old zone on screen.
    if (game_tx_ && current_game_connected_) leave_zone();

    auto [out_tx, out_rx] = make_channel<FrameBuffer>();
    auto [in_tx, in_rx] = make_channel<FrameBuffer>();
    game_tx_ = out_tx.clone();
    game_rx_ = std::move(in_rx);
    wire_bridge<VxGameBridge>("GameBridge", std::move(out_tx));

    if (engine::SceneTree* tree = get_tree()) {
        if (engine::Window* root = tree->get_root()) {
            if (auto* world = root->get_node_as<VxWorld>("World")) {
                world_ = world;
            } else {
                emit_debug(DebugLevel::kWarning, "VxWorld autoload not found in scene tree");
            }
        }
    }

    const std::uint64_t generation = ++game_generation_;
    current_game_connected_ = false;
    runtime->spawn(run_game_connection(std::move(addr), std::move(status), std::move(out_rx), std::move(in_tx),
                                       wire_stats_, generation));
}

void VxNetworkSocket::disconnect_game() {
    if (game_tx_) released_game_generation_ = game_generation_;
    game_tx_.reset();
    // Closes the receiver: what the server sent and was not taken is gone.
    game_rx_.reset();
    if (auto* bridge = root_child<VxGameBridge>(*this, "GameBridge")) {
        engine::borrow_mut(*bridge)->clear_sender();
    }
}

void VxNetworkSocket::send_auth(const engine::PackedByteArray& data) {
    if (!auth_tx_) return;
    // Counted before the push: a frame dropped on a closed channel still counts.
    window_.count_transmitted(data.size());
    (void)auth_tx_->send(FrameBuffer::copy_of(data));
}

void VxNetworkSocket::send_game(const engine::PackedByteArray& data) {
    if (!game_tx_) return;
    window_.count_transmitted(data.size());
    (void)game_tx_->send(FrameBuffer::copy_of(data));
}

void VxNetworkSocket::send_client_msg(const ClientMsg& message) {
    if (!game_tx_) return;
    // A message that does not encode, or would not fit in a frame (which
    // would cost the connection), is dropped uncounted.
    auto encoded = encode_outbound_frame(message);
    auto* frame = std::get_if<FrameBuffer>(&encoded);
    if (!frame) return;
    window_.count_transmitted(frame->size());
    (void)game_tx_->send(std::move(*frame));
}

}  // namespace vx
