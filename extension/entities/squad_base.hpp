#pragma once

#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/object/handle.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// A player-built squad base: the scene of its level (one of three) and the
// last state the server reported. The scene is swapped only when a report
// brings another level than the stored one.
class VxSquadBase : public engine::Node2D {
    VX_CLASS(VxSquadBase, engine::Node2D)

  public:
    // The scene shown for a level: below 2 is 1, above 3 is 3.
    static engine::String scene_path_for_level(std::int64_t level);

    void setup(const engine::String& p_base_id, float x, float y);
    void on_base_info(float x, float y, std::int64_t p_level, float p_structure_hp,
                      const engine::PackedStringArray& guns, std::int64_t p_shield_level,
                      std::int64_t p_missile_ammo);
    void on_base_action_ok(const engine::String& action, float new_value);

    engine::String get_base_id() const { return base_id_; }
    void set_base_id(const engine::String& value) { base_id_ = value; }
    std::int64_t get_base_level() const { return base_level_; }
    void set_base_level(std::int64_t value) { base_level_ = value; }
    float get_structure_hp() const { return structure_hp_; }
    void set_structure_hp(float value) { structure_hp_ = value; }
    std::int64_t get_shield_level() const { return shield_level_; }
    void set_shield_level(std::int64_t value) { shield_level_ = value; }
    std::int64_t get_missile_ammo() const { return missile_ammo_; }
    void set_missile_ammo(std::int64_t value) { missile_ammo_ = value; }

    // The current scene instance; nullptr when none loaded or a script freed it.
    engine::Node2D* base_scene() const { return base_scene_.get(); }

    static void _bind_methods(engine::ClassBuilder<VxSquadBase>& c);

  private:
    void load_base_scene(std::int64_t level);

    engine::String base_id_;
    std::int64_t base_level_ = 1;
    float structure_hp_ = 0.0f;
    std::int64_t shield_level_ = 0;
    std::int64_t missile_ammo_ = 0;
    engine::Handle<engine::Node2D> base_scene_;
};

}  // namespace vx
