#pragma once

#include "engine/scene/node_2d.hpp"

namespace engine {

// The view onto the 2D world: while it is the viewport's current camera,
// the viewport's canvas transform shows the world around the camera's
// global position (plus offset), magnified by its zoom. With the drag-center
// anchor (the default) that point is the centre of the screen, with the
// fixed top-left anchor its top-left corner. An enabled camera that enters
// the tree becomes current when its viewport has none; rotation is ignored.
class Camera2D : public Node2D {
    VX_CLASS(Camera2D, Node2D)

  public:
    enum AnchorMode { ANCHOR_MODE_FIXED_TOP_LEFT = 0, ANCHOR_MODE_DRAG_CENTER = 1 };

    bool is_enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Becomes the viewport's current camera (needs the tree).
    void make_current();
    bool is_current() const;

    Vector2 get_zoom() const { return zoom_; }
    // A zero component would make the view singular; refused with an error.
    void set_zoom(Vector2 zoom);
    Vector2 get_offset() const { return offset_; }
    void set_offset(Vector2 offset) { offset_ = offset; }
    AnchorMode get_anchor_mode() const { return anchor_mode_; }
    void set_anchor_mode(AnchorMode mode) { anchor_mode_ = mode; }

    // The canvas transform this camera gives a viewport of that size.
    Transform2D get_view_transform(Vector2 viewport_size) const;
    // The world point at the centre of the screen.
    Vector2 get_screen_center_position() const;

    static void _bind_methods(ClassBuilder<Camera2D>& c);

  protected:
    void enter_tree_internal() override;
    void exit_tree_internal() override;

  private:
    bool enabled_ = true;
    Vector2 zoom_{1.0f, 1.0f};
    Vector2 offset_;
    AnchorMode anchor_mode_ = ANCHOR_MODE_DRAG_CENTER;
};

}  // namespace engine
