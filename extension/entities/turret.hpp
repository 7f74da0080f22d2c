#pragma once

#include "engine/object/class_builder.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/vector2.hpp"

namespace vx {

// A turret inside a ship or station scene. It keeps no state: its aim is
// its node rotation, and its optional direct child "FireLocation" marks
// where its shots leave. The ship and station visuals turn it by name
// through set_rotation_towards, so any node answering that method works.
class VxTurret : public engine::Node2D {
    VX_CLASS(VxTurret, engine::Node2D)

  public:
    // The fire location's global position and the turret's global rotation.
    engine::Array get_orientation() const;
    // Turns the turret so its +x axis faces `target` (global coordinates).
    void set_rotation_towards(engine::Vector2 target);
    // The "FireLocation" child's global position, or the turret's own.
    engine::Vector2 get_fire_location_global_position() const;

    static void _bind_methods(engine::ClassBuilder<VxTurret>& c);
};

}  // namespace vx
