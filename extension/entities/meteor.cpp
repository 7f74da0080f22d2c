/*
 * Keeps the last announced state of one meteor and draws it as a fixed disc. setup stores the
 * whole announcement, on_life_update replaces the life value alone, and on_destroyed queues the
 * node for freeing. None of the stored fields reaches _draw, so the look does not change with
 * life, type or heading.
 */
#include "extension/entities/meteor.hpp"

namespace vx {

void VxMeteor::setup(const engine::String& p_id, float p_heading, const engine::String& p_target,
                     std::int64_t p_type, float p_life, float p_elapsed) {
    meteor_id_ = p_id;
    // Kept as data only: the node's rotation is left alone, and a plain disc would not show a turn
    // anyway.
    heading_ = p_heading;
    target_name_ = p_target;
    meteor_type_ = p_type;
    life_ = p_life;
    time_elapsed_ = p_elapsed;
    // The announcement carries no position: the node stays where it was made.
    queue_redraw();
}

// Within this class freeing depends on this call alone: a life of 0 passed to on_life_update is
// just stored. The free is queued, not immediate, because the node is still running its own
// method. The killer has no effect on the result.
void VxMeteor::on_destroyed(const engine::String& /*killer*/) { queue_free(); }

void VxMeteor::_draw() { draw_circle(engine::Vector2(), kRadius, kColor, true, -1.0f, false); }

void VxMeteor::_bind_methods(engine::ClassBuilder<VxMeteor>& c) {
    c.doc("Destructible meteor. Placeholder visual.");
    c.method("get_meteor_id", &VxMeteor::get_meteor_id);
    c.method("set_meteor_id", &VxMeteor::set_meteor_id, {"meteor_id"});
    c.method("get_heading", &VxMeteor::get_heading);
    c.method("set_heading", &VxMeteor::set_heading, {"heading"});
    c.method("get_target_name", &VxMeteor::get_target_name);
    c.method("set_target_name", &VxMeteor::set_target_name, {"target_name"});
    c.method("get_meteor_type", &VxMeteor::get_meteor_type);
    c.method("set_meteor_type", &VxMeteor::set_meteor_type, {"meteor_type"});
    c.method("get_life", &VxMeteor::get_life);
    c.method("set_life", &VxMeteor::set_life, {"life"});
    c.method("get_time_elapsed", &VxMeteor::get_time_elapsed);
    c.method("set_time_elapsed", &VxMeteor::set_time_elapsed, {"time_elapsed"});
    c.property("meteor_id", "get_meteor_id", "set_meteor_id").exported();
    c.property("heading", "get_heading", "set_heading").exported();
    c.property("target_name", "get_target_name", "set_target_name").exported();
    c.property("meteor_type", "get_meteor_type", "set_meteor_type").exported();
    c.property("life", "get_life", "set_life").exported();
    c.property("time_elapsed", "get_time_elapsed", "set_time_elapsed").exported();
    c.method("setup", &VxMeteor::setup,
             {"p_id", "p_heading", "p_target", "p_type", "p_life", "p_elapsed"});
    c.method("on_life_update", &VxMeteor::on_life_update, {"p_life"});
    c.method("on_destroyed", &VxMeteor::on_destroyed, {"killer"});
    c.virtual_method("_draw", &VxMeteor::_draw);
}

}  // namespace vx
