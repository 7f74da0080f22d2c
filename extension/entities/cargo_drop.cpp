/*
 * Marks one floating crate with a filled disc of fixed size and colour. setup fills in the
 * identity, contents and position; _draw reads none of them, so the setters only store and need no
 * redraw.
 */
#include "extension/entities/cargo_drop.hpp"

namespace vx {

void VxCargoDrop::setup(std::int64_t p_fire_id, const engine::String& p_def_id,
                        std::int64_t p_quantity, float x, float y) {
    fire_id_ = p_fire_id;
    def_id_ = p_def_id;
    quantity_ = p_quantity;
    set_position(engine::Vector2(x, y));
    queue_redraw();
}

// The centre is the node's own origin, so moving the node moves the disc without a redraw. A
// kRadius of 3 makes it 6 units across before scaling.
void VxCargoDrop::_draw() { draw_circle(engine::Vector2(), kRadius, kColor, true, -1.0f, false); }

void VxCargoDrop::_bind_methods(engine::ClassBuilder<VxCargoDrop>& c) {
    c.doc("Floating cargo drop. No process, just a placeholder circle.");
    c.method("get_fire_id", &VxCargoDrop::get_fire_id);
    c.method("set_fire_id", &VxCargoDrop::set_fire_id, {"fire_id"});
    c.method("get_def_id", &VxCargoDrop::get_def_id);
    c.method("set_def_id", &VxCargoDrop::set_def_id, {"def_id"});
    c.method("get_quantity", &VxCargoDrop::get_quantity);
    c.method("set_quantity", &VxCargoDrop::set_quantity, {"quantity"});
    c.property("fire_id", "get_fire_id", "set_fire_id").exported();
    c.property("def_id", "get_def_id", "set_def_id").exported();
    c.property("quantity", "get_quantity", "set_quantity").exported();
    c.method("setup", &VxCargoDrop::setup, {"p_fire_id", "p_def_id", "p_quantity", "x", "y"});
    c.virtual_method("_draw", &VxCargoDrop::_draw);
}

}  // namespace vx
