#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/object/class_builder.hpp"
#include "engine/object/handle.hpp"
#include "engine/scene/animated_sprite_2d.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/vector2.hpp"

namespace vx {

class VxTargetReticule;

// The node that shows one ship in flight: an instance of the ship's scene
// (sprite, shield bubble, animated thrusters, turrets), the target reticle,
// up to four damage sparks, the shield flash, the hardshield bubble, the
// explosion and a debug disc where the server last placed the ship. It holds
// no game rules: the world creates one per ship, calls setup, writes its
// fields every frame and calls its operations when things happen.
//
// Every node it refers to is held as a weak handle: scripts may free any of
// them, and the local ship's visual may leave the zone before this one.
// The effect operations live in ship_visual_effects.cpp.
class VxShipVisual : public engine::Node2D {
    VX_CLASS(VxShipVisual, engine::Node2D)

  public:
    static constexpr std::size_t kSparkCount = 4;
    static constexpr float kShieldFlashTime = 0.3f;
    static constexpr float kTurretShowTime = 3.0f;
    static constexpr float kSparkLife = 0.4f;
    static constexpr float kPassiveLineWidth = 0.4f;
    static constexpr float kPassiveCornerRatio = 0.15f;
    static constexpr float kTargetedLineWidth = 1.5f;
    static constexpr float kTargetedCornerRatio = 0.3f;
    static constexpr float kReticleScale = 2.2f;
    static constexpr std::uint32_t kRecolorEvery = 10;

    static constexpr const char* kShipScenePattern = "res://scenes/ships/{}.tscn";
    static constexpr const char* kSparkScene = "res://scenes/projectiles/damage_spark.tscn";
    static constexpr const char* kEngagePingScene = "res://scenes/projectiles/cloak_engage_ping.tscn";
    static constexpr const char* kDisengagePingScene =
        "res://scenes/projectiles/cloak_disengage_ping.tscn";
    static constexpr const char* kDetectorPingScene = "res://scenes/projectiles/detector_ping.tscn";
    static constexpr const char* kReshieldScene = "res://scenes/projectiles/reshield.tscn";
    static constexpr const char* kRestructScene = "res://scenes/projectiles/restruct.tscn";
    static constexpr const char* kHardshieldScene = "res://scenes/projectiles/hardshield.tscn";
    static constexpr const char* kExplosionScene = "res://scenes/vfx/ship_explosion.tscn";
    static constexpr engine::Color kUndockShieldColor{0.3f, 0.5f, 1.0f, 1.0f};

    // --- Set-up and per-frame behaviour (ship_visual.cpp) ---
    void setup(std::int64_t p_id, const engine::String& p_name, std::int64_t p_team,
               const engine::String& p_ship_def_id, float x, float y, bool p_is_local,
               float p_max_velocity, float p_max_structure, float p_collider_radius,
               std::int32_t p_turret_slots);
    void flash_shield();
    void show_target_reticle(engine::Color color);
    void hide_target_reticle();
    void sync_status_flags(const engine::String& cloak_status, bool detector_on, bool rapid_on);
    bool is_destroyed_visual_active() const { return destroyed_visual_active_; }

    // (Re)builds the ship scene from ship_def_id; the world calls it again
    // after a ship swap.
    void load_ship_scene();
    // Back in space after docking: clears the docked state and the status
    // flags and moves the ship.
    void reset_for_undock(float x, float y);

    void _physics_process(double delta) override;
    void _draw() override;

    // --- Effects (ship_visual_effects.cpp) ---
    void on_hardshield(const engine::String& def_id);
    void _deactivate_hardshield();
    void activate_undock_shield(float duration);
    void on_jump_drive(float dest_x, float dest_y);
    void on_reshield_or_restruct(const engine::String& special_type_name);
    void on_toggle_special_activated(const engine::String& special_type);
    void on_turret_fired(float fire_rotation);
    void on_destroyed(std::int64_t killer_id, std::int64_t bounty);
    void _on_explosion_finished();
    void clear_destroyed_visual_state();

    // Plays one effect scene where the ship is, under the ship's parent.
    void spawn_effect(std::string_view path);
    // Replaces any hardshield bubble by a new one of `color`.
    void spawn_hardshield(engine::Color color);

    // --- Engine-visible fields: plain accessors ---
    std::int64_t get_player_id() const { return player_id_; }
    void set_player_id(std::int64_t value) { player_id_ = value; }
    engine::String get_player_name() const { return player_name_; }
    void set_player_name(const engine::String& value) { player_name_ = value; }
    std::int64_t get_team() const { return team_; }
    void set_team(std::int64_t value) { team_ = value; }
    engine::String get_ship_def_id() const { return ship_def_id_; }
    void set_ship_def_id(const engine::String& value) { ship_def_id_ = value; }
    bool get_is_local() const { return is_local_; }
    void set_is_local(bool value) { is_local_ = value; }
    float get_max_velocity() const { return max_velocity_; }
    void set_max_velocity(float value) { max_velocity_ = value; }
    float get_max_structure() const { return max_structure_; }
    void set_max_structure(float value) { max_structure_ = value; }
    float get_collider_radius() const { return collider_radius_; }
    void set_collider_radius(float value) { collider_radius_ = value; }
    float get_current_velocity() const { return current_velocity_; }
    void set_current_velocity(float value) { current_velocity_ = value; }
    float get_shield_hp() const { return shield_hp_; }
    void set_shield_hp(float value) { shield_hp_ = value; }
    float get_structure_hp() const { return structure_hp_; }
    void set_structure_hp(float value) { structure_hp_ = value; }
    bool get_is_docked() const { return is_docked_; }
    void set_is_docked(bool value) { is_docked_ = value; }
    bool get_stealth_active() const { return stealth_active_; }
    void set_stealth_active(bool value) { stealth_active_ = value; }
    bool get_cloak_active() const { return cloak_active_; }
    void set_cloak_active(bool value) { cloak_active_ = value; }
    engine::String get__remote_cloak_status() const { return remote_cloak_status_; }
    void set__remote_cloak_status(const engine::String& value) { remote_cloak_status_ = value; }
    bool get_detector_active() const { return detector_active_; }
    void set_detector_active(bool value) { detector_active_ = value; }
    bool get_rapid_missile_active() const { return rapid_missile_active_; }
    void set_rapid_missile_active(bool value) { rapid_missile_active_ = value; }
    // A freed local ship reads as none.
    engine::Node2D* get__local_ship_ref() const { return local_ship_ref_.get(); }
    void set__local_ship_ref(engine::Node2D* value) { local_ship_ref_ = value; }
    bool get_hardshield_active() const { return hardshield_active_; }
    void set_hardshield_active(bool value) { hardshield_active_ = value; }
    std::int64_t get_current_target_id() const { return current_target_id_; }
    void set_current_target_id(std::int64_t value) { current_target_id_ = value; }
    bool get__destroyed_visual_active() const { return destroyed_visual_active_; }
    void set__destroyed_visual_active(bool value) { destroyed_visual_active_ = value; }

    // --- Fields the world writes directly (not engine-visible) ---
    engine::Vector2 get_server_position() const { return server_position_; }
    void set_server_position(engine::Vector2 value) { server_position_ = value; }
    bool get_show_server_ghost() const { return show_server_ghost_; }
    void set_show_server_ghost(bool value) { show_server_ghost_ = value; }

    // --- Internal state, read by the world and by tests ---
    engine::Node2D* scene_instance() const { return scene_instance_.get(); }
    engine::AnimatedSprite2D* shield_node() const { return shield_node_.get(); }
    engine::Node2D* thrusters_node() const { return thrusters_node_.get(); }
    const std::vector<engine::Handle<engine::Node2D>>& turrets() const { return turrets_; }
    VxTargetReticule* reticle() const;
    const std::vector<engine::Handle<engine::Node2D>>& sparks() const { return sparks_; }
    const std::vector<float>& spark_timers() const { return spark_timers_; }
    float spark_spawn_timer() const { return spark_spawn_timer_; }
    engine::Node2D* hardshield_node() const { return hardshield_node_.get(); }
    engine::Node2D* explosion_node() const { return explosion_node_.get(); }
    std::uint64_t turret_cursor() const { return turret_cursor_; }
    float turret_show_timer() const { return turret_show_timer_; }
    float shield_flash_timer() const { return shield_flash_timer_; }
    std::uint32_t recolor_counter() const { return recolor_counter_; }
    std::int32_t turret_slots() const { return turret_slots_; }
    // The world writes a new hull's slot count before load_ship_scene.
    void set_turret_slots(std::int32_t slots) { turret_slots_ = slots; }

    // Test and tooling hooks for the timers the frame runs down.
    void set_spark_spawn_timer(float seconds) { spark_spawn_timer_ = seconds; }
    void set_turret_cursor(std::uint64_t cursor) { turret_cursor_ = cursor; }
    void set_recolor_counter(std::uint32_t counter) { recolor_counter_ = counter; }
    void set_spark_timer(std::size_t index, float seconds) {
        if (index < spark_timers_.size()) spark_timers_[index] = seconds;
    }

    static void _bind_methods(engine::ClassBuilder<VxShipVisual>& c);

  private:
    void make_reticle();
    void make_sparks();
    void run_thrusters();
    void run_sparks(float delta);
    void spawn_low_hull_spark(float delta);
    // The local ship's team as the passive reticle needs it.
    std::int64_t local_team(const engine::Node2D& local) const;
    // Frees a held child at the frame's end and forgets it.
    static void discard(engine::Handle<engine::Node2D>& node);

    // Engine-visible fields, in registration order.
    std::int64_t player_id_ = 0;
    engine::String player_name_;
    std::int64_t team_ = 0;
    engine::String ship_def_id_;
    bool is_local_ = false;
    float max_velocity_ = 200.0f;
    float max_structure_ = 100.0f;
    float collider_radius_ = 10.0f;
    float current_velocity_ = 0.0f;
    float shield_hp_ = 0.0f;
    float structure_hp_ = 0.0f;
    bool is_docked_ = false;
    bool stealth_active_ = false;
    bool cloak_active_ = false;
    engine::String remote_cloak_status_;
    bool detector_active_ = false;
    bool rapid_missile_active_ = false;
    engine::Handle<engine::Node2D> local_ship_ref_;
    bool hardshield_active_ = false;
    std::int64_t current_target_id_ = -1;
    bool destroyed_visual_active_ = false;

    // Internal state.
    engine::Handle<engine::Node2D> scene_instance_;
    engine::Handle<engine::AnimatedSprite2D> shield_node_;
    engine::Handle<engine::Node2D> thrusters_node_;
    std::vector<engine::Handle<engine::Node2D>> turrets_;
    engine::Handle<VxTargetReticule> reticle_;
    std::vector<engine::Handle<engine::Node2D>> sparks_;
    std::vector<float> spark_timers_;
    float spark_spawn_timer_ = 0.0f;
    engine::Handle<engine::Node2D> hardshield_node_;
    engine::Handle<engine::Node2D> explosion_node_;
    std::uint64_t turret_cursor_ = 0;
    float turret_show_timer_ = 0.0f;
    float shield_flash_timer_ = 0.0f;
    std::uint32_t recolor_counter_ = 0;
    std::int32_t turret_slots_ = 0;
    engine::Vector2 server_position_;
    bool show_server_ghost_ = false;
};

}  // namespace vx
