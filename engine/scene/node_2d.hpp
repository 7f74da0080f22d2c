#pragma once

#include "engine/scene/canvas_item.hpp"

namespace engine {

// A canvas item placed in 2D by a position, a rotation (radians) and a
// scale, relative to its canvas-item parent. Global values go through the
// whole canvas-item chain; setting one solves for the local value that gives it.
class Node2D : public CanvasItem {
    VX_CLASS(Node2D, CanvasItem)

  public:
    Vector2 get_position() const { return position_; }
    void set_position(Vector2 position) { position_ = position; }
    float get_rotation() const { return rotation_; }
    void set_rotation(float radians) { rotation_ = radians; }
    Vector2 get_scale() const { return scale_; }
    void set_scale(Vector2 scale) { scale_ = scale; }

    void rotate(float radians) { rotation_ += radians; }
    void translate(Vector2 offset) { position_ += offset; }
    void global_translate(Vector2 offset) { set_global_position(get_global_position() + offset); }
    // Turns the node so that its +x axis points at a point in global coordinates.
    void look_at(Vector2 point);

    Transform2D get_transform() const override;
    // Decomposes into position, rotation and scale.
    void set_transform(const Transform2D& transform);

    Vector2 get_global_position() const { return get_global_transform().origin; }
    void set_global_position(Vector2 position);
    float get_global_rotation() const { return get_global_transform().get_rotation(); }
    void set_global_rotation(float radians);
    Vector2 get_global_scale() const { return get_global_transform().get_scale(); }
    void set_global_transform(const Transform2D& transform);

    // Between global coordinates and the node's own.
    Vector2 to_local(Vector2 global_point) const {
        return get_global_transform().affine_inverse().xform(global_point);
    }
    Vector2 to_global(Vector2 local_point) const {
        return get_global_transform().xform(local_point);
    }

    static void _bind_methods(ClassBuilder<Node2D>& c);

  private:
    // The global transform of the canvas-item parent (identity without one).
    Transform2D parent_global_transform() const;

    Vector2 position_;
    float rotation_ = 0.0f;
    Vector2 scale_{1.0f, 1.0f};
};

}  // namespace engine
