/*
 * Keeps the target's values in fields and rebuilds the whole panel from them after each change.
 * The setters and set_info end in update_display, which writes either the fixed no-target line or
 * the text from compose_text, then the icon and the arrow. Outside the tree that refresh does
 * nothing, and the ready step later shows whatever was stored. Range and arrow both come from the
 * offset between target and current location, so both locations must use the same world
 * coordinates.
 */
#include "extension/ui/target_info.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/scene/viewport.hpp"
#include "extension/ui/bbcode_escape.hpp"
#include "extension/ui/hud_text.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

void VxTargetInfo::_ready() { update_display(); }

void VxTargetInfo::set_target_name(const engine::String& value) {
    target_name_ = value;
    update_display();
}

void VxTargetInfo::set_target_location(engine::Vector2 value) {
    target_location_ = value;
    update_display();
}

void VxTargetInfo::set_current_location(engine::Vector2 value) {
    current_location_ = value;
    update_display();
}

void VxTargetInfo::set_target_bounty(std::int64_t value) {
    target_bounty_ = value;
    update_display();
}

void VxTargetInfo::set_is_hostile(bool value) {
    is_hostile_ = value;
    update_display();
}

void VxTargetInfo::set_target_shields(float value) {
    target_shields_ = value;
    update_display();
}

void VxTargetInfo::set_target_structure(float value) {
    target_structure_ = value;
    update_display();
}

// Only the flag changes, so passing false brings back the values and icon last stored.
void VxTargetInfo::set_no_target(bool value) {
    no_target_ = value;
    update_display();
}

void VxTargetInfo::set_target_icon(const engine::Ref<engine::Texture2D>& value) {
    target_icon_ = value;  // the previous icon's reference goes here
    update_display();
}

// Stores everything first and refreshes once, where separate setters would rebuild the text for
// each value. It also selects the target by clearing the no-target flag. The icon is not among the
// arguments: the stored one stays and is shown again, so a new target's icon has to be set through
// set_target_icon.
void VxTargetInfo::set_info(const engine::String& name, engine::Vector2 location,
                            engine::Vector2 cur_location, std::int64_t bounty, bool hostile,
                            float shields, float structure) {
    target_name_ = name;
    target_location_ = location;
    current_location_ = cur_location;
    target_bounty_ = bounty;
    is_hostile_ = hostile;
    target_shields_ = shields;
    target_structure_ = structure;
    no_target_ = false;
    update_display();
}

// The old target's values and its icon reference stay in the fields; only the display is emptied.
void VxTargetInfo::clear_info() {
    no_target_ = true;
    update_display();
}

// Works from the fields alone and does not look at the no-target flag, which update_display tests
// before calling.
engine::String VxTargetInfo::compose_text() const {
    const float dx = target_location_.x - current_location_.x;
    const float dy = target_location_.y - current_location_.y;
    // Straight-line distance: a target at (1300, 2400) seen from (1000, 2000) gives dx 300, dy 400
    // and a range of 500.
    const float range = std::sqrt(dx * dx + dy * dy);
    const char* colour = is_hostile_ ? "red" : "green";
    // The placeholders are filled in order, so the arguments must follow the rows: colour, name,
    // range, bounty, shield, structure. The name goes in as an argument, so braces in it are not
    // read as placeholders.
    return fmt::format(
        "[center][b][color={}]{}[/color][/b][/center]\n"
        "[table=2]\n"
        "[cell][color=yellow]Range:[/color][/cell][cell][color=yellow]{}[/color][/cell]\n"
        "[cell][color=cyan]Bounty:[/color][/cell][cell][color=cyan]{}[/color][/cell]\n"
        "[cell][color=orange]Shield:[/color][/cell][cell][color=orange]{}[/color][/cell]\n"
        "[cell][color=green]Struct:[/color][/cell][cell][color=green]{}[/color][/cell]\n"
        "[/table]",
        colour, escape_bbcode(target_name_), hud_whole(range), target_bounty_,
        hud_whole(target_shields_), hud_whole(target_structure_));
}

void VxTargetInfo::update_display() {
    if (!is_inside_tree()) return;
    auto* info = find_ui_node<engine::RichTextLabel>(*this, "%Info");
    auto* icon = find_ui_node<engine::TextureRect>(*this, "%Icon");
    // This branch must hide the arrow itself, because it returns before the code that decides the
    // arrow's visibility.
    if (no_target_) {
        if (info) info->set_text(kNoTargetText);
        if (icon) icon->set_texture(nullptr);
        if (auto* arrow = find_ui_node<engine::Node2D>(*this, "%Arrow")) arrow->set_visible(false);
        return;
    }
    if (info) info->set_text(compose_text());
    if (icon) icon->set_texture(target_icon_);

    const engine::Viewport* viewport = get_viewport();
    // Without a viewport the text and icon are already up to date, and the arrow keeps its last
    // state.
    if (!viewport) return;
    const engine::Vector2 size = viewport->get_visible_rect().size;
    const float dx = target_location_.x - current_location_.x;
    const float dy = target_location_.y - current_location_.y;
    // The viewer sits at the middle of the view, so the target's screen position is half the size
    // plus the offset. In a view 1000 wide, dx 600 gives 1100, past the right edge, so the arrow
    // shows; dx 400 gives 900 and it stays hidden if the height fits too.
    const float px = size.x * 0.5f + dx;
    const float py = size.y * 0.5f + dy;
    if (auto* arrow = find_ui_node<engine::Node2D>(*this, "%Arrow")) {
        // The comparisons are strict, so a target exactly on the edge counts as visible.
        arrow->set_visible(px < 0.0f || py < 0.0f || px > size.x || py > size.y);
        // The angle is measured from the positive x axis, so the arrow's picture has to point
        // right at rotation 0. With y growing downward, a target straight below gives a quarter
        // turn and points down.
        arrow->set_rotation(std::atan2(dy, dx));
    }
}

void VxTargetInfo::_bind_methods(engine::ClassBuilder<VxTargetInfo>& c) {
    c.doc("Target info panel — displays target name, range, bounty, shields, structure, icon, "
          "and an offscreen direction arrow.");
    c.method("set_target_name", &VxTargetInfo::set_target_name, {"value"});
    c.method("set_target_location", &VxTargetInfo::set_target_location, {"value"});
    c.method("set_current_location", &VxTargetInfo::set_current_location, {"value"});
    c.method("set_target_bounty", &VxTargetInfo::set_target_bounty, {"value"});
    c.method("set_is_hostile", &VxTargetInfo::set_is_hostile, {"value"});
    c.method("set_target_shields", &VxTargetInfo::set_target_shields, {"value"});
    c.method("set_target_structure", &VxTargetInfo::set_target_structure, {"value"});
    c.method("set_no_target", &VxTargetInfo::set_no_target, {"value"});
    c.method("set_target_icon", &VxTargetInfo::set_target_icon, {"value"});
    c.method("set_info", &VxTargetInfo::set_info,
             {"name", "location", "cur_location", "bounty", "hostile", "shields", "structure"});
    c.method("clear_info", &VxTargetInfo::clear_info);
    c.method("update_display", &VxTargetInfo::update_display);
    c.method("get_target_name", &VxTargetInfo::get_target_name);
    c.method("get_target_location", &VxTargetInfo::get_target_location);
    c.method("get_current_location", &VxTargetInfo::get_current_location);
    c.method("get_target_bounty", &VxTargetInfo::get_target_bounty);
    c.method("get_is_hostile", &VxTargetInfo::get_is_hostile);
    c.method("get_target_shields", &VxTargetInfo::get_target_shields);
    c.method("get_target_structure", &VxTargetInfo::get_target_structure);
    c.method("get_no_target", &VxTargetInfo::get_no_target);
    c.method("get_target_icon", &VxTargetInfo::get_target_icon);
    // Each property assignment runs its setter, and with it a full refresh once the panel is in
    // the tree.
    c.property("target_name", "get_target_name", "set_target_name").exported();
    c.property("target_location", "get_target_location", "set_target_location").exported();
    c.property("current_location", "get_current_location", "set_current_location").exported();
    c.property("target_bounty", "get_target_bounty", "set_target_bounty").exported();
    c.property("is_hostile", "get_is_hostile", "set_is_hostile").exported();
    c.property("target_shields", "get_target_shields", "set_target_shields").exported();
    c.property("target_structure", "get_target_structure", "set_target_structure").exported();
    c.property("no_target", "get_no_target", "set_no_target").exported();
    c.property("target_icon", "get_target_icon", "set_target_icon").exported();
    c.virtual_method("_ready", &VxTargetInfo::_ready);
}

}  // namespace vx
