#pragma once

#include <cstdint>
#include <vector>

#include "engine/gui/label.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/object/handle.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/scene/sprite_2d.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/variant.hpp"
#include "extension/entities/target_reticule.hpp"

namespace vx {

// One station in flight: an instance of the station's scene (shield bubble,
// name and hit-point labels, docking ring, turrets) plus a target reticle.
// It colours ring, labels and reticle by team, flashes the shield when hit,
// aims its turrets when they fire, and shows the explosion and the ruin
// when the station is destroyed. The world's station spawner writes its
// fields directly and calls its operations; it holds no game rules.
//
// Every node it keeps is a weak handle: a child that a script frees counts
// as absent instead of dangling.
class VxStationVisual : public engine::Node2D {
    VX_CLASS(VxStationVisual, engine::Node2D)

  public:
    static constexpr const char* kRuinedScene = "res://scenes/stations/ruined_base.tscn";
    static constexpr const char* kExplosionScene = "res://scenes/vfx/station_explosion.tscn";
    static constexpr float kShieldFlashSeconds = 0.3f;
    static constexpr float kTurretShowSeconds = 3.0f;
    static constexpr float kTurretAimDistance = 100.0f;
    static constexpr std::uint32_t kRecolorEvery = 10;

    void setup(std::int64_t p_id, const engine::String& p_name, const engine::String& p_type, float x,
               float y, std::int64_t p_level, const engine::String& visual_scene_path,
               float p_collider_radius, float p_max_structure);
    void flash_shield() { shield_flash_timer_ = kShieldFlashSeconds; }
    // `ids` is a PackedInt64Array of player ids (an Array of integers is
    // read the same way); anything else counts as an empty list.
    void update_kill_on_sight(const engine::Variant& ids);
    void show_target_reticle(engine::Color color);
    void hide_target_reticle();
    void destroy();
    void _on_explosion_finished() { queue_free(); }
    void on_turret_fired(float fire_rotation);
    void _process(double delta) override;

    // Called by the spawner and by _process.
    void apply_team_color();
    void reload_visual();
    void play_explosion();
    void swap_to_ruined_visual();

    // The hit-point text's percentage: round half away from zero, saturated
    // to a 32-bit integer, NaN 0.
    static std::int32_t hit_point_percent(float structure, float maximum);

    std::int64_t get_station_id() const { return station_id_; }
    void set_station_id(std::int64_t value) { station_id_ = value; }
    engine::String get_station_name() const { return station_name_; }
    void set_station_name(const engine::String& value) { station_name_ = value; }
    engine::String get_object_type() const { return object_type_; }
    void set_object_type(const engine::String& value) { object_type_ = value; }
    std::int64_t get_level() const { return level_; }
    void set_level(std::int64_t value) { level_ = value; }
    std::int64_t get_team() const { return team_; }
    void set_team(std::int64_t value) { team_ = value; }
    float get_collider_radius() const { return collider_radius_; }
    void set_collider_radius(float value) { collider_radius_ = value; }
    float get_shield_hp() const { return shield_hp_; }
    void set_shield_hp(float value) { shield_hp_ = value; }
    float get_structure_hp() const { return structure_hp_; }
    void set_structure_hp(float value) { structure_hp_ = value; }
    float get_max_structure() const { return max_structure_; }
    void set_max_structure(float value) { max_structure_ = value; }
    bool get_is_destroyed() const { return is_destroyed_; }
    void set_is_destroyed(bool value) { is_destroyed_ = value; }
    std::int64_t get_local_player_id() const { return local_player_id_; }
    void set_local_player_id(std::int64_t value) { local_player_id_ = value; }
    bool get__is_kos() const { return is_kos_; }
    void set__is_kos(bool value) { is_kos_ = value; }

    // The fields the spawner writes besides the properties.
    std::uint32_t recolor_counter() const { return recolor_counter_; }
    void set_recolor_counter(std::uint32_t value) { recolor_counter_ = value; }
    float shield_flash_timer() const { return shield_flash_timer_; }
    void set_shield_flash_timer(float value) { shield_flash_timer_ = value; }
    float turret_show_timer() const { return turret_show_timer_; }
    std::uint64_t turret_cursor() const { return turret_cursor_; }
    void set_turret_cursor(std::uint64_t value) { turret_cursor_ = value; }
    const engine::String& visual_scene_path() const { return visual_scene_path_; }

    // The wired children; nullptr when absent or freed.
    engine::Node2D* scene_instance() const { return scene_instance_.get(); }
    engine::Node2D* shield_node() const { return shield_node_.get(); }
    engine::Label* top_label() const { return top_label_.get(); }
    engine::Label* bottom_label() const { return bottom_label_.get(); }
    engine::Sprite2D* docking_ring() const { return docking_ring_.get(); }
    VxTargetReticule* reticle() const { return reticle_.get(); }
    // The turrets still alive, in child order.
    std::vector<engine::Node2D*> turrets() const;

    static void _bind_methods(engine::ClassBuilder<VxStationVisual>& c);

  private:
    // Loads the live scene at `path`, wires its children and adds it; false
    // when nothing loaded.
    bool wire_scene(const engine::String& path);
    // Frees the scene instance and forgets every child reference.
    void clear_scene();
    // Keeps the label and gives it its own copy of its label settings, so
    // that colouring it leaves the other instances of the scene alone.
    engine::Label* take_label(engine::Node2D& root, const char* name);
    // Adds the explosion scene, z not relative and 0; nullptr when it does
    // not load.
    engine::Node2D* add_explosion();
    void set_turrets_visible(bool visible);
    engine::Color current_team_color() const;

    std::int64_t station_id_ = 0;
    engine::String station_name_;
    engine::String object_type_;
    std::int64_t level_ = 0;
    std::int64_t team_ = 0;
    float collider_radius_ = 60.0f;
    float shield_hp_ = 0.0f;
    float structure_hp_ = 0.0f;
    float max_structure_ = 100000.0f;
    bool is_destroyed_ = false;
    std::int64_t local_player_id_ = -1;
    bool is_kos_ = false;

    engine::Handle<engine::Node2D> scene_instance_;
    engine::Handle<engine::Node2D> shield_node_;
    engine::Handle<engine::Label> top_label_;
    engine::Handle<engine::Label> bottom_label_;
    engine::Handle<engine::Sprite2D> docking_ring_;
    engine::Handle<VxTargetReticule> reticle_;
    std::vector<engine::Handle<engine::Node2D>> turrets_;
    engine::String visual_scene_path_;
    std::uint64_t turret_cursor_ = 0;
    float turret_show_timer_ = 0.0f;
    float shield_flash_timer_ = 0.0f;
    std::uint32_t recolor_counter_ = 0;
};

}  // namespace vx
