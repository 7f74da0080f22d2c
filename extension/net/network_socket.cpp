// VxNetworkSocket: construction, registration, the ready step and the
// per-frame hand-over between the connection tasks and the engine thread.
// The connect, disconnect and send methods are in
// network_socket_connections.cpp, the account replies in
// account_dispatch.cpp and the zone messages in server_dispatch.cpp.

#include "extension/net/network_socket.hpp"

#include <deque>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "core/util/abort.hpp"
#include "engine/object/borrow_guard.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "engine/variant/variant.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/transport/channel.hpp"
#include "extension/net/transport/debug_log.hpp"
#include "extension/root_child.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// Every status event, request and message is an engine entry of its own
// under this name, so that one that aborts is reported like an aborted
// call and the others of the frame still run.
constexpr const char* kProcessEntry = "VxNetworkSocket::_process";

// Visitor for std::visit built from a set of lambdas: it inherits each one's call operator, and
// the variant's alternative picks the match. Both visits in this file list their alternatives
// without a catch-all lambda, so an alternative added to either variant stops the build until it
// gets a handler here.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded{...} work out its base types from the lambdas in the braces, whose types have no
// name that could be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The world for one event, one take or one action; nullptr once freed.
VxWorld* live_world(const engine::Handle<VxWorld>& world) { return world.get(); }

// Texts travel into messages as they are.
ClientMsg client_msg_of(WorldCommand::Value&& command) {
    // The first two handlers are there because std::visit needs one for each alternative.
    // handle_command takes ConnectGame and ZoneLogin out before it calls this function, so their
    // default-built messages do not reach the connection. A new command that is not a zone message
    // needs the same early exit there.
    return std::visit(
        Overloaded{
            [](WorldCommand::ConnectGame&&) -> ClientMsg { return ClientMsg{}; },
            [](WorldCommand::ZoneLogin&&) -> ClientMsg { return ClientMsg{}; },
            [](WorldCommand::BuyShip&& c) -> ClientMsg {
                return ClientMsg::HangarBuyShip{std::move(c.ship_def_id), c.slot};
            },
            [](WorldCommand::SellShip&& c) -> ClientMsg { return ClientMsg::HangarSellShip{c.slot}; },
            [](WorldCommand::SwapSlot&& c) -> ClientMsg { return ClientMsg::HangarSelectSlot{c.slot}; },
            [](WorldCommand::Docked&& c) -> ClientMsg {
                ClientMsg::TrackerDocked msg;
                msg.player_id = c.player_id;
                // An empty station id leaves station_name as the message default-constructs it,
                // instead of overwriting it with an empty text.
                if (!c.station_def_id.empty()) msg.station_name = std::move(c.station_def_id);
                return msg;
            },
            [](WorldCommand::Undocked&& c) -> ClientMsg {
                return ClientMsg::TrackerUndocked{c.player_id, c.x, c.y, c.heading, c.velocity};
            },
            [](WorldCommand::Position&& c) -> ClientMsg {
                // The fields are filled by position, so this list has to follow the declaration
                // order of ClientMsg::Position. Several neighbours are plain numbers, and two
                // swapped ones could still compile. The last field is not taken from the command
                // and starts out empty.
                return ClientMsg::Position{c.player_id,        c.x,
                                           c.y,                c.heading,
                                           c.velocity,         std::move(c.keys),
                                           std::move(c.cloak), c.timestamp,
                                           c.old_sector_x,     c.old_sector_y,
                                           c.error_check,      {}};
            },
            [](WorldCommand::TeamChange&& c) -> ClientMsg {
                return ClientMsg::TrackerTeamChange{c.player_id, c.team};
            },
            [](WorldCommand::ShipChange&& c) -> ClientMsg {
                // The third field goes out as a constant 0 and is not taken from the command.
                return ClientMsg::TrackerShipChange{c.player_id, std::move(c.ship_def_id), 0};
            },
            [](WorldCommand::BuyModule&& c) -> ClientMsg {
                return ClientMsg::BuyModule{std::move(c.module_type), std::move(c.def_id)};
            },
            [](WorldCommand::SellModule&& c) -> ClientMsg {
                return ClientMsg::SellModule{std::move(c.module_type), std::move(c.def_id)};
            },
            [](WorldCommand::EquipModule&& c) -> ClientMsg {
                return ClientMsg::EquipModule{c.hangar_slot, std::move(c.module_type), c.module_slot,
                                              std::move(c.def_id)};
            },
            [](WorldCommand::UnequipModule&& c) -> ClientMsg {
                return ClientMsg::UnequipModule{c.hangar_slot, std::move(c.module_type), c.module_slot};
            },
            [](WorldCommand::TradePrices&& c) -> ClientMsg {
                // Commands carry the station id packed into one integer, while the message wants a
                // BaseId. The three trade requests convert it here, at the last step before
                // encoding.
                return ClientMsg::TradeRequestPrices{BaseId::from_packed(c.station_id)};
            },
            [](WorldCommand::TradeBuy&& c) -> ClientMsg {
                return ClientMsg::TradeBuy{BaseId::from_packed(c.station_id), std::move(c.trade_good_id),
                                           c.quantity};
            },
            [](WorldCommand::TradeSell&& c) -> ClientMsg {
                return ClientMsg::TradeSell{BaseId::from_packed(c.station_id), std::move(c.trade_good_id),
                                            c.quantity};
            },
        },
        std::move(command));
}

}  // namespace

// The flush counter exists from construction on, because _process reads it before it checks
// whether the ready step has run.
VxNetworkSocket::VxNetworkSocket() : wire_stats_(std::make_shared<WireStats>()) {}

// The resets are written out because destroying the members in reverse declaration order would
// close the status channel before the frame channels. Only the runtime's place at the end is the
// same both ways.
VxNetworkSocket::~VxNetworkSocket() {
    // The channel ends first, so that the tasks see their channels close;
    // then the runtime (when this node held the last share) ends the tasks
    // that are still running and joins its workers.
    auth_tx_.reset();
    game_tx_.reset();
    auth_rx_.reset();
    game_rx_.reset();
    status_rx_.reset();
    status_tx_.reset();
    runtime_.reset();
}

void VxNetworkSocket::_ready() {
    std::shared_ptr<AsyncRuntime> runtime;
    try {
        runtime = std::make_shared<AsyncRuntime>();
    } catch (const std::system_error& e) {
        // std::system_error is what the standard library throws when a thread cannot be started.
        // It is turned into an abort that carries the reason; an exception of another type passes
        // through unchanged.
        core_abort(fmt::format("failed to create async runtime: {}", e.what()), __FILE__, __LINE__);
    }
    runtime_ = std::move(runtime);
    // One status channel serves both kinds of connection; is_current tells their events apart by
    // is_auth() and the generation. It is made only after the runtime, so a filled status_rx_
    // tells _process that the ready step got through.
    auto [status_tx, status_rx] = make_channel<SocketStatus>();
    status_tx_ = std::move(status_tx);
    status_rx_ = std::move(status_rx);
    emit_debug(DebugLevel::kInfo, "network socket ready (async runtime created)");
}

// The statistics come first and run in every frame, even before the ready step, so the rates keep
// moving while nothing is connected. Everything below the status_rx_ test depends on what _ready
// sets up.
void VxNetworkSocket::_process(double delta) {
    fold_bridge_counters();
    window_.add_flushes(wire_stats_->take_flushes());
    // advance gives rates only when a measuring window is complete. In the frames between, rates_
    // keeps its last values, which is what the rate getters return.
    if (std::optional<TrafficRates> rates = window_.advance(engine::detail::narrow_to_float(delta))) {
        rates_ = *rates;
    }
    // Before the ready step there is nothing to drain: the channels and the
    // world handle come with the connect methods, which need the runtime.
    if (!status_rx_) return;
    // The order of these steps matters. A GameConnected event clears the world and queues a
    // ZoneLogin, which drain_outbox then picks up in the same frame. Were the zone frames drained
    // before the status events, that clear would wipe out what they had just put into the world.
    handle_status_events();
    drain_outbox();
    drain_account_frames();
    drain_zone_frames();
}

// Moves the bridge's counts into the traffic window. Taking them also zeroes them, so no message
// is counted twice. As this runs before drain_outbox, a zone log-in sent later in the frame shows
// up in the next frame's count. Without the bridge node there is nothing to add.
void VxNetworkSocket::fold_bridge_counters() {
    auto* bridge = root_child<VxGameBridge>(*this, "GameBridge");
    if (!bridge) return;
    const GameBridgeCounters counters = engine::borrow_mut(*bridge)->take_counters();
    window_.count_transmitted(counters.sent_bytes, counters.sent_messages);
}

void VxNetworkSocket::handle_status_events() {
    // What is queued now; an event that arrives meanwhile waits a frame.
    std::deque<SocketStatus> events = status_rx_->drain();
    for (const SocketStatus& status : events) {
        engine::EngineBoundary::run(kProcessEntry, [&] { handle_status(status); });
    }
}

// Decides whether an event still matters. Example: zone connection 3 is released and connection 4
// is opened. A GameDisconnected from 3 is accepted as long as 4 has not reported GameConnected, so
// the old zone still gets cleaned up. Once 4 is up the same event is refused, because handling it
// would empty the world that now belongs to 4. Other late events from 3 are refused in both cases.
bool VxNetworkSocket::is_current(const SocketStatus& status) const {
    if (status.is_auth()) return status.generation == auth_generation_;
    if (status.generation == game_generation_) return true;
    // The end of a connection that disconnect_game let go of is still
    // news while its successor has not come up.
    return std::holds_alternative<SocketStatus::GameDisconnected>(status.event) &&
           released_game_generation_ == status.generation && !current_game_connected_;
}

void VxNetworkSocket::handle_status(const SocketStatus& status) {
    if (!is_current(status)) {
        emit_debug(DebugLevel::kDebug, "status event of a replaced connection dropped",
                   {{"event", describe(status)}, {"generation", std::to_string(status.generation)}});
        return;
    }
    // The exception for a released connection is used up by its first end event, so a second one
    // with that generation no longer gets through on its account.
    if (std::holds_alternative<SocketStatus::GameDisconnected>(status.event) &&
        released_game_generation_ == status.generation) {
        released_game_generation_.reset();
    }
    // An older generation can pass is_current only with a GameDisconnected, so a GameConnected
    // seen here belongs to the current connection. The flag is set before the visit below, so it
    // holds even if the world's handler aborts.
    if (std::holds_alternative<SocketStatus::GameConnected>(status.event)) current_game_connected_ = true;
    // The end of a released, older connection leaves the flag alone, since the flag describes the
    // current generation only.
    if (std::holds_alternative<SocketStatus::GameDisconnected>(status.event) &&
        status.generation == game_generation_) {
        current_game_connected_ = false;
    }

    std::visit(Overloaded{
                   [&](const SocketStatus::AuthConnected&) {
                       if (VxWorld* world = live_world(world_)) engine::borrow_mut(*world)->on_auth_connected();
                   },
                   [&](const SocketStatus::AuthFailed& failed) {
                       // The error is printed before the world is looked up, so the failure is
                       // reported even when the world node is gone.
                       engine::push_error(fmt::format("Auth connection failed: {}", failed.text));
                       if (VxWorld* world = live_world(world_)) {
                           auto w = engine::borrow_mut(*world);
                           w->auth_connected = false;
                           w->last_connection_error = failed.text;
                       }
                   },
                   [&](const SocketStatus::AuthDisconnected&) {
                       engine::push_warning("Auth server disconnected");
                       if (VxWorld* world = live_world(world_)) {
                           auto w = engine::borrow_mut(*world);
                           w->auth_connected = false;
                           // auth_lost marks a link that was lost, as opposed to one that failed
                           // to open: AuthFailed sets the error text instead and leaves this flag
                           // alone. The zone token is dropped too, so a zone connection that comes
                           // up later cannot log in with it.
                           w->auth_lost = true;
                           w->zone_token.clear();
                       }
                   },
                   [&](const SocketStatus::GameConnected&) {
                       if (VxWorld* world = live_world(world_)) {
                           auto w = engine::borrow_mut(*world);
                           // The world is emptied before it is marked connected, so nothing of an
                           // earlier zone carries over. The token is read after clear(), which
                           // therefore has to leave zone_token untouched. The log-in is queued,
                           // not sent from here, and goes out through handle_command.
                           w->clear();
                           w->game_connected = true;
                           w->queue_command({WorldCommand::ZoneLogin{w->zone_token}});
                       }
                   },
                   [&](const SocketStatus::GameFailed& failed) {
                       engine::push_error(fmt::format("Game connection failed: {}", failed.text));
                       if (VxWorld* world = live_world(world_)) {
                           // Unlike GameDisconnected, a failed attempt does not call clear(): only
                           // the link flag and the error text change.
                           auto w = engine::borrow_mut(*world);
                           w->game_connected = false;
                           w->last_connection_error = failed.text;
                       }
                   },
                   [&](const SocketStatus::GameDisconnected&) {
                       engine::push_warning("Game server disconnected");
                       leave_zone();
                   },
               },
               status.event);
}

// game_connected is already false while clear() runs. Once the world node is freed this does
// nothing.
void VxNetworkSocket::leave_zone() {
    if (VxWorld* world = live_world(world_)) {
        auto w = engine::borrow_mut(*world);
        w->game_connected = false;
        w->clear();
    }
}

void VxNetworkSocket::drain_outbox() {
    VxWorld* world = live_world(world_);
    if (!world) return;
    // The borrow of the world ends with this statement, so the handlers below are free to borrow
    // it again. They work on a local list, so a command queued while they run waits for the next
    // frame.
    std::vector<WorldCommand> commands = engine::borrow_mut(*world)->take_outbox();
    for (WorldCommand& command : commands) {
        engine::EngineBoundary::run(kProcessEntry, [&] { handle_command(std::move(command)); });
    }
}

// Sorts a command into one of three routes: ConnectGame opens a connection, ZoneLogin goes through
// the bridge, which counts it, and the rest become a ClientMsg for send_client_msg. The command is
// consumed, so both special cases are checked before its value is moved out.
void VxNetworkSocket::handle_command(WorldCommand&& command) {
    if (auto* connect = std::get_if<WorldCommand::ConnectGame>(&command.value)) {
        connect_game(connect->host, connect->port);
        return;
    }
    if (auto* login = std::get_if<WorldCommand::ZoneLogin>(&command.value)) {
        // Without the bridge the token is lost: nothing else sends a zone log-in.
        if (auto* bridge = root_child<VxGameBridge>(*this, "GameBridge")) {
            engine::borrow_mut(*bridge)->send_zone_login(login->token);
        }
        return;
    }
    send_client_msg(client_msg_of(std::move(command.value)));
}

// Works in two passes: first the whole batch is decoded, then the replies are dispatched in order
// of arrival. By the time a reply runs, auth_rx_ is no longer in use, so a reply that leads to a
// new connection cannot disturb the loop. Before the first connect there is no receiver and
// nothing to do.
void VxNetworkSocket::drain_account_frames() {
    if (!auth_rx_) return;
    std::vector<AccountResponse> replies;
    for (const FrameBuffer& frame : auth_rx_->drain()) {
        // Counted before decoding, because the bytes arrived whether or not they make sense. If
        // the second of three frames is unreadable, three frames are counted and two replies
        // dispatched.
        window_.count_received(frame.size());
        auto decoded = AccountResponse::deserialize(frame.bytes());
        if (!decoded.ok()) {
            engine::push_warning(
                fmt::format("failed to deserialize AccountResponse ({} bytes): {}", frame.size(), decoded.error()));
            continue;
        }
        replies.push_back(std::move(*decoded));
    }
    for (AccountResponse& reply : replies) {
        // The handle is passed on, not a pointer, because an earlier reply of the batch may have
        // freed the world. Each reply is moved out, so its list entry must not be read afterwards.
        engine::EngineBoundary::run(kProcessEntry, [&] { dispatch_account_response(world_, std::move(reply)); });
    }
}

// The same two passes for the zone connection. The batch is complete before the first message
// runs, so the remaining messages are still dispatched if one of them causes game_rx_ to be
// replaced.
void VxNetworkSocket::drain_zone_frames() {
    if (!game_rx_) return;
    std::vector<ServerMsg> messages;
    for (const FrameBuffer& frame : game_rx_->drain()) {
        window_.count_received(frame.size());
        auto decoded = ServerMsg::deserialize(frame.bytes());
        if (!decoded.ok()) {
            engine::push_warning(
                fmt::format("failed to deserialize ServerMsg ({} bytes): {}", frame.size(), decoded.error()));
            continue;
        }
        messages.push_back(std::move(*decoded));
    }
    for (ServerMsg& message : messages) {
        engine::EngineBoundary::run(kProcessEntry, [&] { dispatch_server_msg(world_, std::move(message)); });
    }
}

// Registers the class with the engine. The quoted names are what scripts call, so changing one
// breaks its callers even though the C++ still builds. The argument names in braces follow the
// order of the C++ parameters.
void VxNetworkSocket::_bind_methods(engine::ClassBuilder<VxNetworkSocket>& c) {
    c.doc("Core network singleton. Owns the async runtime and the TCP channels.[br][br]Autoloaded as "
          "[code]NetworkSocket[/code]. Manages two independent connections:[br]- [b]Auth[/b] to the account "
          "server [code]di-ziraz[/code] (login, account management, leaderboards). Inbound "
          "[code]AccountResponse[/code] messages are dispatched via direct [code]VxWorld[/code] method "
          "calls.[br]- [b]Game[/b] to the zone server [code]de-vadar[/code] (all in-zone gameplay). Inbound "
          "[code]ServerMsg[/code] messages are deserialised and dispatched via [code]VxWorld[/code] methods "
          "every frame.[br][br]This node holds no game state — it is a pure I/O bridge.");

    c.method("connect_auth", &VxNetworkSocket::connect_auth, {"host", "port"})
        .doc("Open a TCP connection to the auth server at [code]host:port[/code]. An async task on the runtime "
             "reads and writes length-delimited frames; inbound bytes go to [code]auth_rx[/code], drained each "
             "frame in [code]_process[/code].");
    c.method("connect_game", &VxNetworkSocket::connect_game, {"host", "port"})
        .doc("Open a TCP connection to the zone/game server at [code]host:port[/code]. An async task on the "
             "runtime reads and writes length-delimited frames; inbound bytes go to [code]game_rx[/code], "
             "drained each frame in [code]_process[/code].");
    c.method("send_auth", &VxNetworkSocket::send_auth, {"data"})
        .doc("Send raw bytes to the auth server (low-level — prefer [[code]VxAuthBridge[/code]]).");
    c.method("send_game", &VxNetworkSocket::send_game, {"data"})
        .doc("Send raw bytes to the game server (low-level — prefer [[code]VxGameBridge[/code]]).");
    // This getter and the five after it read the rates of the last completed window, so calling
    // them more often than a window ends gives the same numbers again.
    c.method("rx_kbps", &VxNetworkSocket::rx_kbps).doc("Inbound kilobits per second (updated every 1s).");
    c.method("tx_kbps", &VxNetworkSocket::tx_kbps).doc("Outbound kilobits per second (updated every 1s).");
    c.method("rx_pps", &VxNetworkSocket::rx_pps).doc("Inbound packets per second (updated every 1s).");
    c.method("tx_pps", &VxNetworkSocket::tx_pps).doc("Outbound packets per second (updated every 1s).");
    c.method("tx_fps", &VxNetworkSocket::tx_fps)
        .doc("Outbound wire flushes per second — one per drain+flush cycle, i.e. the actual "
             "[code]write()[/code] syscall rate (updated every 1s).");
    // For example, 120 messages sent in 40 flushes read as 3.0.
    c.method("tx_batch_avg", &VxNetworkSocket::tx_batch_avg)
        .doc("Average number of messages per outbound flush — how many messages get coalesced into a single "
             "wire write by the feed+flush batcher. Values &gt; 1 mean batching is active; ~1.0 means "
             "flush-per-message.");
    c.method("disconnect_game", &VxNetworkSocket::disconnect_game)
        .doc("Drop the game channel, closing the TCP connection.");

    c.virtual_method("_ready", &VxNetworkSocket::_ready);
    c.virtual_method("_process", &VxNetworkSocket::_process, {"delta"});
}

}  // namespace vx
