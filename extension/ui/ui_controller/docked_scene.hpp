#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/object/handle.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/node_2d.hpp"
#include "extension/ui/ui_controller/ui_scene.hpp"

namespace vx {

// The docked phase: the in-game screen with its docked part shown, a column
// of tabs (Ships, Equipment, Cargo, Team) over an Undock button, a one-line
// banner for server errors and for why an undock failed, and the current
// docked sub-screen. It returns to
// flight when the world undocks or the player presses Undock.
//
// The tabs are toggle buttons polled every frame and kept as one group: after
// every frame exactly the current tab is on. Sub-screens are fresh objects on
// every switch; the old one's nodes are only queued for freeing, so nothing
// under the container is ever looked up by name.
class DockedScene final : public UiScene {
public:
    static constexpr float kBannerSeconds = 6.0f;
    static constexpr std::uint8_t kTabCount = 4;

    ~DockedScene() override;

    void enter(engine::Node* host, VxWorld* world) override;
    void exit(engine::Node* host) override;
    UiPhase update(VxWorld* world, float delta) override;

    // Makes sub-screen `index` (0 hangar, 1 equipment, 2 cargo, 3 team)
    // current; nothing when it already is.
    void switch_sub_scene(std::uint8_t index, VxWorld* world);
    // Exactly the current tab on, through set_pressed.
    void sync_tab_buttons();
    // A fresh sub-screen of the index in its initial state.
    static std::unique_ptr<UiScene> make_sub_scene(std::uint8_t index);

    std::optional<engine::Handle<engine::Node>> hud_root;
    std::optional<engine::Handle<engine::Node2D>> sub_scene_container;
    std::optional<engine::Handle<engine::Button>> undock_button;
    std::optional<engine::Handle<engine::Button>> ships_tab;
    std::optional<engine::Handle<engine::Button>> equipment_tab;
    std::optional<engine::Handle<engine::Button>> cargo_tab;
    std::optional<engine::Handle<engine::Button>> team_tab;
    std::optional<engine::Handle<engine::Label>> status_banner;
    std::unique_ptr<UiScene> sub_scene;
    float banner_timer = 0.0f;
    // The world's server errors this screen has shown; other readers (the
    // scenario runner) keep their own.
    std::uint64_t server_error_cursor = 0;
    // The world's undock refusal the banner last showed.
    std::string shown_refusal;
    bool undock_was_pressed = false;
    std::uint8_t current_tab = 0;

private:
    const std::optional<engine::Handle<engine::Button>>& tab(std::uint8_t index) const;
    void drop_sub_scene();
    // Shows the banner with `text` for kBannerSeconds.
    void show_banner(const std::string& text);
    void build_tabs(engine::Node& root);
};

}  // namespace vx
