#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/gui/color_rect.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/object/handle.hpp"
#include "engine/object/ref.hpp"
#include "engine/scene/control.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "engine/variant/color.hpp"
#include "extension/ui/current_info.hpp"
#include "extension/ui/info_bar.hpp"
#include "extension/ui/online_players.hpp"
#include "extension/ui/ui_controller/ui_scene.hpp"
#include "extension/world/ship_hud_maxima.hpp"

namespace vx {

struct LocalWeaponsSnapshot;

// The code-built "WEAPONS / TACTICAL" panel of the flight HUD. The record
// keeps handles only; the nodes belong to the HUD tree.
struct WeaponsPanel {
    std::vector<engine::Handle<engine::ColorRect>> gun_markers;
    std::vector<engine::Handle<engine::ColorRect>> turret_markers;
    std::vector<engine::Handle<engine::Label>> missile_rows;  // 4
    std::vector<engine::Handle<engine::Label>> special_rows;  // 9
    std::string markers_def_id;
    engine::Handle<engine::PanelContainer> panel;
    engine::Handle<engine::Control> hardpoint_canvas;
};

// The flight phase: the game HUD scene's "Undocked" part under the host,
// the weapons panel, and every frame the local ship's bars, weapons and
// target pushed into the widgets; the information bar, the current-player
// panel and the online list every half second. It leaves for the docked
// phase as soon as the world reports a docked station, and it runs the
// local player's respawn countdown on the world's own fields.
class UndockedScene : public UiScene {
public:
    static constexpr int kMissileRows = 4;
    static constexpr int kSpecialRows = 9;
    static constexpr float kRefreshPeriod = 0.5f;
    static constexpr float kRespawnDelay = 3.0f;
    // A special slot's capacity with every bit set means it has no count.
    static constexpr std::uint32_t kNoCount = 0xFFFF'FFFFu;

    void enter(engine::Node* host, VxWorld* world) override;
    void exit(engine::Node* host) override;
    UiPhase update(VxWorld* world, float delta) override;

    static engine::Label* make_hud_label(const engine::String& text, engine::Color colour);
    static engine::Ref<engine::StyleBoxFlat> make_panel_style(engine::Color colour);
    // Calls "set_values" by name with (current, max, false); nothing for an
    // empty handle.
    static void set_status_bar_values(const std::optional<engine::Handle<engine::Node>>& bar, float current,
                                      float max);
    // Whole seconds left, rounded up; negative, NaN and huge values are safe.
    static std::int64_t whole_seconds_left(float cooldown);
    // The texts of one row of each kind.
    static std::string missile_row_text(const std::string& name, std::uint32_t loaded, std::uint32_t capacity,
                                        const std::string& status);
    static std::string special_row_text(int index, const std::string& name, std::uint32_t count,
                                        std::uint32_t capacity, const std::string& status);

    const std::optional<WeaponsPanel>& weapons() const { return weapons_panel_; }
    engine::Node* hud() const { return hud_root_ ? hud_root_->get() : nullptr; }

private:
    void refresh_panels(VxWorld& world);
    void update_weapons(VxWorld& world, const std::string& ship_def_id);
    void rebuild_markers(VxWorld& world, const std::string& ship_def_id);
    void show_weapons(const LocalWeaponsSnapshot& snapshot);
    void clear_target();

    std::optional<engine::Handle<engine::Node>> hud_root_;
    std::optional<engine::Handle<engine::Node>> shield_bar_, energy_bar_, structure_bar_, velocity_bar_;
    std::optional<engine::Handle<engine::Node>> target_info_;
    std::optional<engine::Handle<engine::Node>> radar_;
    std::optional<engine::Handle<VxInfoBar>> info_bar_;
    std::optional<engine::Handle<VxCurrentInfo>> current_info_;
    std::optional<engine::Handle<VxOnlinePlayers>> online_players_;
    std::string hud_def_id_;
    std::optional<WeaponsPanel> weapons_panel_;
    ShipHudMaxima hud_maxima_;
    float info_timer_ = 0.0f;
};

}  // namespace vx
