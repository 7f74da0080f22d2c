#pragma once

#include <cstdint>

#include "engine/gui/panel_container.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/node_path.hpp"

namespace vx {

// A small panel where the player picks a side: it shows teams Alpha and Beta
// with a health figure each, marks the selected one and toggles between them
// when its button is pressed. It holds only the selected team (0 none,
// 1 Alpha, 2 Beta); whoever places it reads get_team and feeds the health
// figures through update_health. Every child is optional.
class VxTeamSelector : public engine::PanelContainer {
    VX_CLASS(VxTeamSelector, engine::PanelContainer)

  public:
    static constexpr engine::Color kSelectedColor{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr engine::Color kOtherColor{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr engine::Color kNoTeamColor{1.0f, 1.0f, 1.0f, 1.0f};

    std::int64_t get_team() const { return team_; }
    void update_health(double alpha_health, double beta_health);
    void _change_team();
    void update_display();
    void _ready() override;

    static void _bind_methods(engine::ClassBuilder<VxTeamSelector>& c);

  private:
    void set_label_text(const engine::NodePath& path, const char* text);
    void set_label_color(const engine::NodePath& path, engine::Color color);

    std::int32_t team_ = 0;
};

}  // namespace vx
