/*
 * Runs the main menu phase, from loading the menu scene to handing over to flight or a station.
 * Entering clears what an earlier session left in the world, builds the menu on its own layer,
 * wires its signals to a handler node and opens the account connection. Each update then takes the
 * one-shot outcomes out of the world and passes them to the menu by method name. The phase ends
 * once the world has a local player id, and leaving frees the layer with all that hangs under it.
 */
#include "extension/ui/ui_controller/main_menu_scene.hpp"

#include <fmt/format.h>

#include "core/protocol/zone_entry.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/callable.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/root_child.hpp"
#include "extension/ui/ui_controller/screen_nodes.hpp"
#include "extension/world/world.hpp"

namespace vx {
namespace {

constexpr const char* kMenuScenePath = "res://scenes/ui/main_menu.tscn";

VxNetworkSocket* root_socket(const engine::Node& from) { return root_child<VxNetworkSocket>(from, "NetworkSocket"); }

// The menu scene's root as a VxMainMenu; a scene that does not load, does
// not instance or has another root is reported alike (a broken install).
VxMainMenu* instance_menu() {
    const engine::Ref<engine::PackedScene> scene =
        engine::ResourceLoader::load(kMenuScenePath).cast<engine::PackedScene>();
    engine::Node* root = scene.is_valid() ? scene->instantiate() : nullptr;
    if (auto* menu = engine::cast_to<VxMainMenu>(root)) return menu;
    // An instance with the wrong root type has no parent yet, so nothing else would free it.
    if (root) root->free();
    engine::push_error("[UI] Failed to load main_menu.tscn");
    return nullptr;
}

}  // namespace

engine::Dictionary MainMenuScene::zone_row_info(const ZoneEntry& zone) {
    engine::Dictionary row;
    // Ids past the signed range would read back negative; they keep their
    // bit pattern, as every other 64-bit id of the interface does.
    row.set("zone_number", static_cast<std::int64_t>(zone.zone_id));
    row.set("zone_name", zone.name);
    row.set("player_count", static_cast<std::int64_t>(zone.current_players));
    row.set("max_players", static_cast<std::int64_t>(zone.max_players));
    row.set("is_online", zone.online);
    return row;
}

// The flag records that a socket was asked, not that the connection stands. Without a socket it
// keeps its value, and update() repairs a lost connection only while it is true.
void MainMenuScene::request_connection(const engine::Node& from) {
    if (VxNetworkSocket* socket = root_socket(from)) {
        socket->connect_auth(settings_.auth_host, settings_.auth_port);
        auth_requested_ = true;
    }
}

void MainMenuScene::enter(engine::Node* host, VxWorld* world) {
    engine::print("[UI] Entered main menu phase");
    // The world outlives this phase, so old outcomes must go before the first update. An auth_lost
    // left true, for example, would show "Disconnected" at once, because request_connection has
    // set auth_requested_ by then.
    if (world) {
        world->register_then_login = false;
        world->direct_zone_token = false;
        world->zone_list.reset();
        world->login_done = false;
        world->auth_lost = false;
        (void)world->take_pending_hangar_result();
    }
    VxMainMenu* menu = instance_menu();
    // Without a menu, menu_ stays empty, no connection is opened and update() returns Stay.
    if (!menu) return;

    auto* layer = make_named<engine::CanvasLayer>("MainMenuLayer");
    // Above the controller's chat layer, which is on layer 10.
    layer->set_layer(20);
    if (host) host->add_child(layer);
    layer->add_child(menu);
    menu_layer_ = engine::Handle<engine::CanvasLayer>(layer);

    auto* handler = make_named<MenuSignalHandler>("MenuSignalHandler");
    // The settings are filled in before the signals are connected, so no request can go out with
    // the handler's own defaults, such as port 0.
    handler->game_host = settings_.game_host;
    handler->game_port = settings_.game_port;
    handler->zone_id = settings_.zone_id;
    handler->guest_password = settings_.guest_password;
    menu->add_child(handler);

    menu->connect("login_requested", engine::Callable(handler, "_on_login_requested"));
    menu->connect("signup_requested", engine::Callable(handler, "_on_signup_requested"));
    menu->connect("zone_join_requested", engine::Callable(handler, "_on_zone_join_requested"));
    menu->connect("guest_login_requested", engine::Callable(handler, "_on_guest_login_requested"));

    menu->call("start_animation");
    request_connection(*layer);
    menu_ = engine::Handle<VxMainMenu>(menu);
}

// The menu and its signal handler are descendants of the layer, so releasing the layer is enough.
// The account connection is not closed here.
void MainMenuScene::exit(engine::Node* /*host*/) {
    menu_.reset();
    release_node(menu_layer_);
    engine::print("[UI] Leaving main menu phase");
}

UiPhase MainMenuScene::update(VxWorld* world, float /*delta*/) {
    VxMainMenu* menu = live(menu_);
    // This check comes before anything is taken, so outcomes stay in the world while there is no
    // menu to show them.
    if (!menu || !world) return UiPhase::Stay;

    // Each outcome is read and cleared in one step, so it acts in a single frame.
    const bool login_ok = std::exchange(world->login_done, false);
    std::optional<std::vector<ZoneEntry>> zones = std::exchange(world->zone_list, std::nullopt);
    HangarResult outcome = world->take_pending_hangar_result();
    const bool lost = std::exchange(world->auth_lost, false);

    // Ids count from 0, so player 0 and station 0 are valid and only a negative value means none.
    // A player id of 3 with docked_at() at -1 leads to Undocked.
    if (world->get_local_player_id() >= 0) {
        return world->docked_at() >= 0 ? UiPhase::Docked : UiPhase::Undocked;
    }

    // Every menu call goes by name, so a failure inside the menu is
    // reported by the engine boundary and the frame goes on.
    if (lost && auth_requested_) {
        menu->call("show_message", engine::String("Disconnected"),
                   engine::String("Lost connection to the auth server. Please try again."));
        // Cleared before the retry, so it is true again only if a socket accepted the new request.
        auth_requested_ = false;
        request_connection(*menu);
    }
    if (login_ok) {
        // Any sign-up that was to be followed by a log-in has now reached it, so the request for
        // that log-in is dropped.
        world->register_then_login = false;
        menu->call("show_login_result", true, engine::String());
    }
    // An empty list is still an answer and is passed on as no rows; only a missing list leaves the
    // menu's rows alone.
    if (zones) {
        engine::Array rows;
        for (const ZoneEntry& zone : *zones) rows.push_back(zone_row_info(zone));
        menu->call("set_zones", rows);
    }
    if (const auto* denied = outcome.get_if<HangarResult::ZoneJoinDenied>()) {
        menu->call("show_message", engine::String("Zone join failed"), denied->reason);
    } else if (const auto* banned = outcome.get_if<HangarResult::Banned>()) {
        menu->call("show_message", engine::String("Banned"), fmt::format("Account banned: {}", banned->reason));
    } else if (const auto* failed = outcome.get_if<HangarResult::LoginFailed>()) {
        menu->call("show_login_result", false, failed->reason);
    } else if (!outcome.is_empty()) {
        // An outcome meant for another screen is put back, so it is taken and returned each frame
        // until that screen runs.
        world->set_pending_hangar_result(std::move(outcome));
    }
    return UiPhase::Stay;
}

}  // namespace vx
