/*
 * Keeps a 2D node's placement as local position, rotation and scale, and builds transforms from
 * them on demand. Global setters multiply by the inverse of the parent's global transform and
 * store the local result, so a global value holds only until an ancestor moves.
 */
#include "engine/scene/node_2d.hpp"

#include <cmath>

#include "engine/object/class_db.hpp"

namespace engine {

Transform2D Node2D::get_transform() const {
    return Transform2D::from_rotation_scale_origin(rotation_, scale_, position_);
}

// Only rotation, scale and origin are kept, so any shear in the matrix is lost and get_transform
// may not return the same matrix.
void Node2D::set_transform(const Transform2D& transform) {
    position_ = transform.origin;
    rotation_ = transform.get_rotation();
    scale_ = transform.get_scale();
}

// Looks at the direct parent only: a plain Node in between gives identity, and local values then
// equal global ones.
Transform2D Node2D::parent_global_transform() const {
    const auto* parent = cast_to<CanvasItem>(get_parent());
    return parent ? parent->get_global_transform() : Transform2D();
}

// With an unrotated parent at (100, 0) scaled by 2, global (110, 0) is stored as local (5, 0).
void Node2D::set_global_position(Vector2 position) {
    position_ = parent_global_transform().affine_inverse().xform(position);
}

void Node2D::set_global_rotation(float radians) {
    const Transform2D global = get_global_transform();
    set_global_transform(
        Transform2D::from_rotation_scale_origin(radians, global.get_scale(), global.origin));
}

void Node2D::set_global_transform(const Transform2D& transform) {
    set_transform(parent_global_transform().affine_inverse() * transform);
}

// From (0, 0), a point at (0, 5) gives a quarter turn; a point on the node itself gives atan2(0,
// 0), hence global rotation 0.
void Node2D::look_at(Vector2 point) {
    const Vector2 from = get_global_position();
    set_global_rotation(std::atan2(point.y - from.y, point.x - from.x));
}

void Node2D::_bind_methods(ClassBuilder<Node2D>& c) {
    c.doc("A 2D node with a position, a rotation and a scale.");
    c.method("get_position", &Node2D::get_position);
    c.method("set_position", &Node2D::set_position, {"position"});
    c.property("position", "get_position", "set_position");
    c.method("get_rotation", &Node2D::get_rotation);
    c.method("set_rotation", &Node2D::set_rotation, {"radians"});
    c.property("rotation", "get_rotation", "set_rotation");
    c.method("get_scale", &Node2D::get_scale);
    c.method("set_scale", &Node2D::set_scale, {"scale"});
    c.property("scale", "get_scale", "set_scale");
    c.method("rotate", &Node2D::rotate, {"radians"});
    c.method("translate", &Node2D::translate, {"offset"});
    c.method("look_at", &Node2D::look_at, {"point"});
    c.method("get_global_position", &Node2D::get_global_position);
    c.method("set_global_position", &Node2D::set_global_position, {"position"});
    c.property("global_position", "get_global_position", "set_global_position");
    c.method("get_global_rotation", &Node2D::get_global_rotation);
    c.method("set_global_rotation", &Node2D::set_global_rotation, {"radians"});
    c.property("global_rotation", "get_global_rotation", "set_global_rotation");
    c.method("to_local", &Node2D::to_local, {"global_point"});
    c.method("to_global", &Node2D::to_global, {"local_point"});
}

}  // namespace engine
