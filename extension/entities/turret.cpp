/*
 * Aims a turret and reports where its shots start and which way it points, all in global
 * coordinates, so callers need not account for the rotation of the ship or station around it.
 */
#include "extension/entities/turret.hpp"

#include <cmath>

namespace vx {

engine::Array VxTurret::get_orientation() const {
    engine::Array orientation;
    orientation.push_back(get_fire_location_global_position());
    orientation.push_back(get_global_rotation());
    return orientation;
}

void VxTurret::set_rotation_towards(engine::Vector2 target) {
    const engine::Vector2 at = get_global_position();
    // The angle is in radians: from (10, 10) to (10, 20) it is atan2(10, 0), about 1.57. A target
    // exactly at the turret's position gives 0.
    set_global_rotation(std::atan2(target.y - at.y, target.x - at.x));
}

engine::Vector2 VxTurret::get_fire_location_global_position() const {
    // A plain name looks among the direct children only.
    if (const auto* fire = get_node_as<engine::Node2D>("FireLocation")) {
        return fire->get_global_position();
    }
    return get_global_position();
}

void VxTurret::_bind_methods(engine::ClassBuilder<VxTurret>& c) {
    c.doc("Ship/station turret visual. Rotates toward target.");
    c.method("get_orientation", &VxTurret::get_orientation);
    c.method("set_rotation_towards", &VxTurret::set_rotation_towards, {"target"});
    c.method("get_fire_location_global_position", &VxTurret::get_fire_location_global_position);
}

}  // namespace vx
