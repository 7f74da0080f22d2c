/*
 * Runs the interface as one phase at a time and keeps a chat layer that outlives the phases. When
 * ready it finds the world, builds the chat layer hidden and enters the main menu, or in test mode
 * starts the connection itself and enters the connecting phase. Every frame it finds the world
 * again, moves the camera, empties the chat queues, handles the chat key and updates the phase,
 * whose returned code picks the next one. The world is held by a weak handle that is checked at
 * each use, so phases do not advance without it.
 */
#include "extension/ui/ui_controller/ui_controller.hpp"

#include <fmt/format.h>

#include "engine/input/input.hpp"
#include "engine/os/random_number_generator.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/scene/camera_2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/root_child.hpp"
#include "extension/ui/ui_controller/connecting_scene.hpp"
#include "extension/ui/ui_controller/docked_scene.hpp"
#include "extension/ui/ui_controller/main_menu_scene.hpp"
#include "extension/ui/ui_controller/undocked_scene.hpp"
#include "extension/world/world.hpp"

namespace vx {
namespace {

constexpr const char* kChatScenePath = "res://scenes/ui/controls/chat_log.tscn";

// The flight HUD's bottom edge (game_ui.tscn): the information strip's
// height and the target panel's width plus a gap.
constexpr float kInfoStripHeight = 22.0f;
constexpr float kChatLeft = 268.0f;
constexpr engine::Vector2 kChatSize{420.0f, 148.0f};

constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kNoticeYellow{1.0f, 1.0f, 0.2f, 1.0f};

struct ChannelRow {
    const char* name;
    VxUiController::ChannelLook look;
};

// Each row gives the text colour and whether the line is bold.
constexpr ChannelRow kChannels[] = {
    {"War", {{1.0f, 0.5f, 0.0f, 1.0f}, true}},
    {"Team", {{0.0f, 1.0f, 0.0f, 1.0f}, false}},
    {"Squad", {{0.0f, 0.68f, 1.0f, 1.0f}, false}},
    {"Arena", {{1.0f, 0.0f, 1.0f, 1.0f}, false}},
    {"Private", {{1.0f, 0.0f, 1.0f, 1.0f}, false}},
    {"Staff", {{1.0f, 1.0f, 0.0f, 1.0f}, true}},
};

}  // namespace

VxUiController::VxUiController() = default;

// The current phase goes without its exit: the nodes it built are the
// tree's, and they may already be gone.
VxUiController::~VxUiController() = default;

// The name must match exactly: "War" gives bold orange, while "war" or an unknown channel gives
// plain white.
VxUiController::ChannelLook VxUiController::channel_look(const std::string& channel) {
    for (const ChannelRow& row : kChannels) {
        if (channel == row.name) return row.look;
    }
    return {kWhite, false};
}

// Only stores the values; _ready() acts on them. An empty username or password is allowed and is
// replaced there by a generated guest name or the guest password.
void VxUiController::e2e_configure(const engine::String& auth_host, std::int64_t auth_port,
                                   const engine::String& game_host, std::int64_t game_port,
                                   const engine::String& username, const engine::String& password,
                                   const engine::String& ship_def, std::int64_t zone_id) {
    test_mode_ = true;
    auth_host_ = auth_host;
    auth_port_ = auth_port;
    game_host_ = game_host;
    game_port_ = game_port;
    test_username_ = username;
    test_password_ = password;
    test_ship_def_ = ship_def;
    zone_id_ = zone_id;
}

void VxUiController::bind_world() {
    if (VxWorld* world = root_child<VxWorld>(*this, "World")) {
        world_ = engine::Handle<VxWorld>(world);
    } else {
        // Emptied so that a world no longer under the root is not used further.
        world_.reset();
    }
}

// Every change of phase gets a new object, so no state carries over from an earlier visit. The
// main menu copies the settings as they are at this moment.
std::unique_ptr<UiScene> VxUiController::make_phase(UiPhase code) const {
    switch (code) {
        case UiPhase::MainMenu:
            // Filled by position, so the order must follow the fields of MainMenuSettings.
            // Swapping the two hosts or the two ports would still compile.
            return std::make_unique<MainMenuScene>(
                MainMenuSettings{auth_host_, auth_port_, game_host_, game_port_, zone_id_, guest_password_});
        case UiPhase::Connecting:
            return std::make_unique<ConnectingScene>();
        case UiPhase::Undocked:
            return std::make_unique<UndockedScene>();
        case UiPhase::Docked:
            return std::make_unique<DockedScene>();
        case UiPhase::Stay:
            break;
    }
    return nullptr;
}

// The old phase exits and is destroyed before the next one enters. scene_ is empty during both
// calls, because the old phase is moved out first and the new one is stored last.
void VxUiController::set_scene(std::unique_ptr<UiScene> next) {
    if (std::unique_ptr<UiScene> old = std::move(scene_)) {
        old->exit(this);
    }
    if (VxWorld* world = world_ ? world_->get() : nullptr) {
        if (next) next->enter(this, world);
    }
    scene_ = std::move(next);
}

// On failure both chat handles stay empty and the game goes on without chat; the methods that use
// them check for that.
void VxUiController::create_chat_layer() {
    const engine::Ref<engine::PackedScene> scene =
        engine::ResourceLoader::load(kChatScenePath).cast<engine::PackedScene>();
    if (scene.is_null()) {
        engine::push_error("[UI] Failed to load chat_log.tscn");
        return;
    }
    engine::Node* root = scene->instantiate();
    auto* panel = engine::cast_to<VxChatLog>(root);
    if (!panel) {
        // Not in the tree yet, so it has to be freed by hand.
        if (root) root->free();
        engine::push_error("[UI] chat_log.tscn does not hold a VxChatLog: the installation is broken");
        return;
    }
    // On the information strip, just right of the target panel, and clear
    // of the radar at the smallest window the game supports.
    panel->set_anchors_preset(engine::Control::PRESET_BOTTOM_LEFT, false);
    // Content taller than the minimum size grows upwards, so the bottom edge stays on the strip.
    panel->set_v_grow_direction(engine::Control::GROW_DIRECTION_BEGIN);
    // Offsets count from the window's bottom left corner, with up being negative. The sides are at
    // 268 and 268 + 420 = 688, the bottom at -22 and the top at -22 - 148 = -170.
    panel->set_offset(engine::SIDE_LEFT, kChatLeft);
    panel->set_offset(engine::SIDE_RIGHT, kChatLeft + kChatSize.x);
    panel->set_offset(engine::SIDE_TOP, -kInfoStripHeight - kChatSize.y);
    panel->set_offset(engine::SIDE_BOTTOM, -kInfoStripHeight);
    panel->set_custom_minimum_size(kChatSize);
    auto* layer = engine::make_object<engine::CanvasLayer>();
    // Below the main menu's layer 20, and hidden until run_phase enters flight or a station.
    layer->set_layer(10);
    layer->set_visible(false);
    layer->add_child(panel);
    add_child(layer);
    chat_layer_ = engine::Handle<engine::CanvasLayer>(layer);
    chat_log_ = engine::Handle<VxChatLog>(panel);
}

void VxUiController::_ready() {
    // Must come first: set_scene enters a phase only when the world is bound.
    bind_world();
    create_chat_layer();
    if (!test_mode_) {
        set_scene(make_phase(UiPhase::MainMenu));
        return;
    }
    const std::string name = test_username_.empty() ? make_guest_name() : test_username_;
    const std::string& secret = test_password_.empty() ? guest_password_ : test_password_;
    if (VxWorld* world = world_ ? world_->get() : nullptr) {
        // The credentials and flags are set before the connection is requested below, so they are
        // in place when the server answers. The flags are the pair a guest log-in from the menu
        // sets, so the account is signed up first.
        world->set_auth_credentials(name, secret, zone_id_, game_host_, game_port_);
        world->register_then_login = true;
        world->direct_zone_token = true;
    }
    if (VxNetworkSocket* socket = root_child<VxNetworkSocket>(*this, "NetworkSocket")) {
        socket->connect_auth(auth_host_, auth_port_);
    }
    set_scene(make_phase(UiPhase::Connecting));
}

void VxUiController::follow_ship() {
    VxWorld* world = world_ ? world_->get() : nullptr;
    if (!world) return;
    engine::Node2D* ship = world->local_ship_visual();
    // With no ship in the tree the camera keeps its last position.
    if (!ship || !ship->is_inside_tree()) return;
    if (auto* camera = get_node_as<engine::Camera2D>(engine::NodePath("Camera2D"))) {
        camera->set_position(ship->get_position());
    }
}

void VxUiController::move_chat() {
    VxWorld* world = world_ ? world_->get() : nullptr;
    if (!world) return;
    VxChatLog* log = chat_log();
    // Without a chat log the queues are still taken, so they cannot grow
    // for the whole run.
    std::vector<ChatLine> lines = world->take_chat_lines();
    std::vector<std::string> notices = world->take_server_notices();
    std::vector<HostLine> host_lines = world->take_host_lines();
    if (!log) return;
    // Lines taken in one frame are shown by kind: chat first, then notices, then host lines,
    // whatever order they arrived in across the three queues.
    for (const ChatLine& line : lines) {
        std::string sender = world->player_name(static_cast<std::int64_t>(line.sender));
        // A sender without a known name is shown by number, so player 7 becomes "P7".
        if (sender.empty()) sender = fmt::format("P{}", line.sender);
        const ChannelLook look = channel_look(line.channel);
        log->add_message(sender, line.text, look.colour, look.bold);
    }
    for (const std::string& notice : notices) log->add_message("HOST", notice, kNoticeYellow, true);
    for (const HostLine& line : host_lines) log->add_message(line.sender, line.text, kWhite, false);
}

void VxUiController::focus_chat() {
    VxChatLog* log = chat_log();
    if (!log) return;
    // The flag is used up here, so it blocks the key for one pass only.
    if (log->get_unfocused_last_frame()) {
        // The input was closed this frame; the same key press must not
        // reopen it.
        log->set_unfocused_last_frame(false);
        return;
    }
    // While the chat layer is hidden, in the menu or when connecting, the key does nothing. It is
    // also ignored when the input is already open.
    if (hud_visible_ && engine::Input::get_singleton()->is_action_just_pressed("ui_chat_focus", false) &&
        !log->is_chat_focused()) {
        log->start_input();
    }
}

void VxUiController::run_phase(double delta) {
    VxWorld* world = world_ ? world_->get() : nullptr;
    if (!scene_ || !world) return;
    const UiPhase code = scene_->update(world, static_cast<float>(delta));
    // Stay must return here, since make_phase has no object for it and set_scene would then leave
    // no phase at all.
    if (code == UiPhase::Stay) return;
    // Flight and station both show the chat. Going from Connecting to Undocked turns it on,
    // Undocked to Docked changes nothing, and a return to the main menu turns it off.
    const bool hud = code == UiPhase::Undocked || code == UiPhase::Docked;
    set_scene(make_phase(code));
    if (hud != hud_visible_) {
        if (engine::CanvasLayer* layer = chat_layer()) {
            layer->set_visible(hud);
            // Changed only together with the layer, because focus_chat relies on it to know
            // whether the chat can be seen.
            hud_visible_ = hud;
        }
    }
}

void VxUiController::_process(double delta) {
    if (is_inside_tree()) {
        bind_world();
    } else {
        // Outside the tree there is no root to search. With the handle empty, follow_ship,
        // move_chat and run_phase return at once.
        world_.reset();
    }
    follow_ship();
    move_chat();
    focus_chat();
    // Last, because it may replace the phase and switch the chat layer; the steps before it then
    // work with one state for the whole frame. A new phase gets its first update in the next
    // frame.
    run_phase(delta);
}

void VxUiController::_bind_methods(engine::ClassBuilder<VxUiController>& c) {
    c.doc("Top-level UI orchestrator. Owns the current [code]UiScene[/code] and delegates to it. Zero game "
          "logic — just owns the scene lifecycle.");
    // The names are matched to the parameters by position, so they must keep the order of the
    // declaration.
    c.method("e2e_configure", &VxUiController::e2e_configure,
             {"auth_host", "auth_port", "game_host", "game_port", "username", "password", "ship_def", "zone_id"})
        .doc("Programmatic configuration entry-point (used by the e2e harness BEFORE the node is added to the "
             "tree). Must be called before [code]_ready()[/code], i.e. before [code]add_child()[/code].");
    c.method("get_test_mode", &VxUiController::get_test_mode);
    c.method("set_test_mode", &VxUiController::set_test_mode, {"value"});
    c.method("get_auth_host", &VxUiController::get_auth_host);
    c.method("set_auth_host", &VxUiController::set_auth_host, {"value"});
    c.method("get_auth_port", &VxUiController::get_auth_port);
    c.method("set_auth_port", &VxUiController::set_auth_port, {"value"});
    c.method("get_game_host", &VxUiController::get_game_host);
    c.method("set_game_host", &VxUiController::set_game_host, {"value"});
    c.method("get_game_port", &VxUiController::get_game_port);
    c.method("set_game_port", &VxUiController::set_game_port, {"value"});
    c.method("get_test_username", &VxUiController::get_test_username);
    c.method("set_test_username", &VxUiController::set_test_username, {"value"});
    c.method("get_test_password", &VxUiController::get_test_password);
    c.method("set_test_password", &VxUiController::set_test_password, {"value"});
    c.method("get_test_ship_def", &VxUiController::get_test_ship_def);
    c.method("set_test_ship_def", &VxUiController::set_test_ship_def, {"value"});
    c.method("get_zone_id", &VxUiController::get_zone_id);
    c.method("set_zone_id", &VxUiController::set_zone_id, {"value"});
    c.method("get_guest_password", &VxUiController::get_guest_password);
    c.method("set_guest_password", &VxUiController::set_guest_password, {"value"});
    // A property finds its getter and setter by their bound names, so these strings must match the
    // methods registered above. Exported values can be set in the scene and are in place before
    // _ready() reads them.
    c.property("test_mode", "get_test_mode", "set_test_mode").exported();
    c.property("auth_host", "get_auth_host", "set_auth_host").exported();
    c.property("auth_port", "get_auth_port", "set_auth_port").exported();
    c.property("game_host", "get_game_host", "set_game_host").exported();
    c.property("game_port", "get_game_port", "set_game_port").exported();
    c.property("test_username", "get_test_username", "set_test_username").exported();
    c.property("test_password", "get_test_password", "set_test_password").exported();
    c.property("test_ship_def", "get_test_ship_def", "set_test_ship_def").exported();
    c.property("zone_id", "get_zone_id", "set_zone_id").exported();
    c.property("guest_password", "get_guest_password", "set_guest_password").exported();
}

}  // namespace vx
