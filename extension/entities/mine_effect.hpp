#pragma once

#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/object/handle.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// One proximity mine: an instance of the mine special's scene that spins,
// stays faint when it belongs to the local player's team, pulses while it
// arms and is fully opaque once armed. On detonation it leaves a short
// expanding ring under its parent and frees itself. Collision and damage
// are the world's.
class VxMineEffect : public engine::Node2D {
    VX_CLASS(VxMineEffect, engine::Node2D)

  public:
    static constexpr const char* kSceneFolder = "projectiles";
    static constexpr const char* kRingScene = "res://scenes/projectiles/pulsar3.tscn";
    static constexpr float kFriendlyAlpha = 0.2f;
    static constexpr float kArmedAlpha = 1.0f;
    static constexpr float kRingStartScale = 0.03f;
    static constexpr float kRingFinalScale = 0.1f;
    static constexpr double kRingSeconds = 0.3;

    void setup(std::int64_t p_fire_id, const engine::String& p_special_def_id, float x, float y);
    void set_teams(std::int64_t p_team, std::int64_t p_local_team);
    // The shape scripts use to move the mine; only x and y count.
    void sync_transform(float x, float y, float h, float v, float e1, float e2);
    void set_deploying(bool deploying) { deploying_ = deploying; }
    void detonate();
    void _process(double delta) override;

    // The opacity of the current state at the current elapsed time.
    float current_alpha() const;

    std::int64_t get_fire_id() const { return fire_id_; }
    void set_fire_id(std::int64_t value) { fire_id_ = value; }
    engine::String get_special_def_id() const { return special_def_id_; }
    void set_special_def_id(const engine::String& value) { special_def_id_ = value; }
    std::int64_t get_team() const { return team_; }
    void set_team(std::int64_t value) { team_ = value; }
    std::int64_t get_local_team() const { return local_team_; }
    void set_local_team(std::int64_t value) { local_team_ = value; }

    engine::Node2D* scene_instance() const { return scene_instance_.get(); }
    float elapsed() const { return elapsed_; }
    void set_elapsed(float elapsed) { elapsed_ = elapsed; }
    float spin_speed() const { return spin_speed_; }
    bool is_friendly() const { return is_friendly_; }
    bool is_deploying() const { return deploying_; }

    static void _bind_methods(engine::ClassBuilder<VxMineEffect>& c);

  private:
    std::int64_t fire_id_ = 0;
    engine::String special_def_id_;
    std::int64_t team_ = 0;
    std::int64_t local_team_ = 0;
    engine::Handle<engine::Node2D> scene_instance_;
    float elapsed_ = 0.0f;
    float spin_speed_ = 1.5f;
    bool is_friendly_ = false;
    bool deploying_ = true;
};

}  // namespace vx
