#pragma once

#include <cstdint>

#include "engine/scene/node.hpp"
#include "engine/variant/transform2d.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

// A separate canvas drawn above or below the viewport's own (by layer
// number; the viewport's canvas is layer 0). Canvas items below it are
// placed by the layer's own transform and ignore the camera, which keeps HUD
// overlays fixed on screen; hiding the layer hides all of them.
class CanvasLayer : public Node {
    VX_CLASS(CanvasLayer, Node)

  public:
    std::int64_t get_layer() const { return layer_; }
    void set_layer(std::int64_t layer) { layer_ = layer; }
    bool is_visible() const { return visible_; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }

    Vector2 get_offset() const { return offset_; }
    void set_offset(Vector2 offset) { offset_ = offset; }
    float get_rotation() const { return rotation_; }
    void set_rotation(float radians) { rotation_ = radians; }
    Vector2 get_scale() const { return scale_; }
    void set_scale(Vector2 scale) { scale_ = scale; }
    Transform2D get_transform() const {
        return Transform2D::from_rotation_scale_origin(rotation_, scale_, offset_);
    }

    static void _bind_methods(ClassBuilder<CanvasLayer>& c);

  private:
    std::int64_t layer_ = 1;
    bool visible_ = true;
    Vector2 offset_;
    float rotation_ = 0.0f;
    Vector2 scale_{1.0f, 1.0f};
};

}  // namespace engine
