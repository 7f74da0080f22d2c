#pragma once

#include <cstdint>

#include "engine/gui/panel_container.hpp"
#include "engine/image/texture_2d.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/object/ref.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/vector2.hpp"

namespace vx {

// The flight display's panel for the selected target: the name coloured by
// hostility, a table of range, bounty, shield and structure, the target's
// icon, and an arrow toward the target while it lies outside the visible
// area (the view centred on the viewer at one pixel per world unit). With
// no target it shows one grey line. The name comes from another player, so
// it is escaped before it goes into the markup.
class VxTargetInfo : public engine::PanelContainer {
    VX_CLASS(VxTargetInfo, engine::PanelContainer)

  public:
    static constexpr const char* kNoTargetText =
        "[center][b][color=gray]No Target Selected[/color][/b][/center]";

    void _ready() override;

    const engine::String& get_target_name() const { return target_name_; }
    void set_target_name(const engine::String& value);
    engine::Vector2 get_target_location() const { return target_location_; }
    void set_target_location(engine::Vector2 value);
    engine::Vector2 get_current_location() const { return current_location_; }
    void set_current_location(engine::Vector2 value);
    std::int64_t get_target_bounty() const { return target_bounty_; }
    void set_target_bounty(std::int64_t value);
    bool get_is_hostile() const { return is_hostile_; }
    void set_is_hostile(bool value);
    float get_target_shields() const { return target_shields_; }
    void set_target_shields(float value);
    float get_target_structure() const { return target_structure_; }
    void set_target_structure(float value);
    bool get_no_target() const { return no_target_; }
    void set_no_target(bool value);
    engine::Ref<engine::Texture2D> get_target_icon() const { return target_icon_; }
    void set_target_icon(const engine::Ref<engine::Texture2D>& value);

    void set_info(const engine::String& name, engine::Vector2 location,
                  engine::Vector2 cur_location, std::int64_t bounty, bool hostile, float shields,
                  float structure);
    void clear_info();
    void update_display();

    // The information text for the current values (a target shown).
    engine::String compose_text() const;

    static void _bind_methods(engine::ClassBuilder<VxTargetInfo>& c);

  private:
    engine::String target_name_ = "Unknown";
    engine::Vector2 target_location_;
    engine::Vector2 current_location_;
    std::int64_t target_bounty_ = 0;
    bool is_hostile_ = false;
    float target_shields_ = 100.0f;
    float target_structure_ = 100.0f;
    bool no_target_ = true;
    engine::Ref<engine::Texture2D> target_icon_;
};

}  // namespace vx
