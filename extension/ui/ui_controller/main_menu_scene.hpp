#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/object/handle.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/variant/dictionary.hpp"
#include "extension/ui/main_menu.hpp"
#include "extension/ui/ui_controller/menu_signal_handler.hpp"
#include "extension/ui/ui_controller/ui_scene.hpp"

namespace vx {

struct ZoneEntry;

// The settings the controller hands to the first phase of a normal start.
struct MainMenuSettings {
    std::string auth_host = "127.0.0.1";
    std::int64_t auth_port = 2125;
    std::string game_host = "127.0.0.1";
    std::int64_t game_port = 2200;
    std::int64_t zone_id = 200;
    std::string guest_password = kDefaultGuestPassword;
};

// The first phase of a normal start: the main menu on its own canvas layer,
// the account connection, and every frame the world's account outcomes
// carried back to the menu (log-in result, zone rows, denials, bans, a lost
// connection, which it also repairs by reconnecting). The menu's requests
// go out through the MenuSignalHandler node it puts under the menu.
class MainMenuScene : public UiScene {
public:
    explicit MainMenuScene(MainMenuSettings settings) : settings_(std::move(settings)) {}

    void enter(engine::Node* host, VxWorld* world) override;
    void exit(engine::Node* host) override;
    UiPhase update(VxWorld* world, float delta) override;

    // One row of the menu's zone list, keys in the menu's order.
    static engine::Dictionary zone_row_info(const ZoneEntry& zone);

    bool connection_requested() const { return auth_requested_; }

private:
    // Opens (or reopens) the account connection when the root has a socket.
    void request_connection(const engine::Node& from);

    MainMenuSettings settings_;
    std::optional<engine::Handle<engine::CanvasLayer>> menu_layer_;
    std::optional<engine::Handle<VxMainMenu>> menu_;
    bool auth_requested_ = false;
};

}  // namespace vx
