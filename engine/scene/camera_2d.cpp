/*
 * Turns a node's global position, offset and zoom into the view transform of a 2D viewport. The
 * viewport decides which camera is current: this class reports when an enabled camera enters or
 * leaves, and asks it when the current one is wanted.
 */
#include "engine/scene/camera_2d.hpp"

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/viewport.hpp"

namespace engine {

void Camera2D::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Viewport* viewport = get_viewport();
    // Outside the tree only the flag changes, and enter_tree_internal reports the camera later.
    if (!viewport) return;
    if (enabled) {
        viewport->camera_entered(this);
    } else {
        viewport->camera_exited(this);
    }
}

void Camera2D::make_current() {
    Viewport* viewport = get_viewport();
    if (!viewport) {
        push_error("Camera2D::make_current: '" + get_name().str() + "' is not inside the tree");
        return;
    }
    if (!enabled_) {
        push_warning("Camera2D::make_current: '" + get_name().str() + "' is disabled");
        return;
    }
    viewport->make_camera_current(this);
}

bool Camera2D::is_current() const {
    const Viewport* viewport = get_viewport();
    return viewport && viewport->get_camera_2d() == this;
}

void Camera2D::set_zoom(Vector2 zoom) {
    // Either component at zero would make the view impossible to invert. Negative values pass and
    // mirror that axis.
    if (zoom.x == 0.0f || zoom.y == 0.0f) {
        push_error("Camera2D::set_zoom: a zoom of zero is not allowed");
        return;
    }
    zoom_ = zoom;
}

Vector2 Camera2D::get_screen_center_position() const {
    return get_global_position() + offset_;
}

Transform2D Camera2D::get_view_transform(Vector2 viewport_size) const {
    // screen = (world - centre) * zoom + anchor
    const Vector2 anchor =
        anchor_mode_ == ANCHOR_MODE_DRAG_CENTER ? viewport_size * 0.5f : Vector2();
    const Vector2 centre = get_screen_center_position();
    // With a viewport of 800x600, zoom 2 and centre (100, 50), the origin is (400, 300) - (200,
    // 100) = (200, 200). The centre then lands on (100 * 2 + 200, 50 * 2 + 200) = (400, 300), the
    // middle of the screen.
    return Transform2D(Vector2(zoom_.x, 0.0f), Vector2(0.0f, zoom_.y), anchor - centre * zoom_);
}

void Camera2D::enter_tree_internal() {
    Node2D::enter_tree_internal();
    Viewport* viewport = get_viewport();
    if (enabled_ && viewport) viewport->camera_entered(this);
}

void Camera2D::exit_tree_internal() {
    // Reported before the base class leaves the tree, the reverse of the order on entry, and for
    // disabled cameras too.
    if (Viewport* viewport = get_viewport()) viewport->camera_exited(this);
    Node2D::exit_tree_internal();
}

void Camera2D::_bind_methods(ClassBuilder<Camera2D>& c) {
    c.doc("The view onto the 2D world: drives its viewport's canvas transform.");
    c.method("is_enabled", &Camera2D::is_enabled);
    c.method("set_enabled", &Camera2D::set_enabled, {"enabled"});
    c.property("enabled", "is_enabled", "set_enabled");
    c.method("make_current", &Camera2D::make_current);
    c.method("is_current", &Camera2D::is_current);
    c.method("get_zoom", &Camera2D::get_zoom);
    c.method("set_zoom", &Camera2D::set_zoom, {"zoom"});
    c.property("zoom", "get_zoom", "set_zoom");
    c.method("get_offset", &Camera2D::get_offset);
    c.method("set_offset", &Camera2D::set_offset, {"offset"});
    c.property("offset", "get_offset", "set_offset");
    c.method("get_screen_center_position", &Camera2D::get_screen_center_position);
}

}  // namespace engine
