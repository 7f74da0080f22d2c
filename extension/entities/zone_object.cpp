/*
 * Shows a zone object as a filled disc whose colour is looked up from its kind text. setup stores
 * the description, moves the node and queues a redraw; _draw then reads the stored kind. No colour
 * is kept between draws, so the kind text is the only source for it.
 */
#include "extension/entities/zone_object.hpp"

#include <string_view>

namespace vx {

namespace {

// One row of the lookup table; the first row whose text matches supplies the colour.
struct KindColor {
    std::string_view type;
    engine::Color color;
};

// The kinds the zone description names, compared byte for byte.
constexpr KindColor kKindColors[] = {
    {"Planet", {0.39f, 0.58f, 0.93f, 1.0f}},
    {"Asteroid", {0.5f, 0.5f, 0.5f, 1.0f}},
    {"NavPoint", {1.0f, 1.0f, 0.0f, 1.0f}},
};

constexpr engine::Color kUnknownKind{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

engine::Color VxZoneObject::color_for_type(const engine::String& type) {
    for (const KindColor& row : kKindColors) {
        // The comparison covers length and case, so "Planet" finds its row while "planet" falls
        // through to the default colour.
        if (std::string_view(type) == row.type) return row.color;
    }
    return kUnknownKind;
}

void VxZoneObject::setup(const engine::String& id, const engine::String& p_name,
                         const engine::String& obj_type, float x, float y, std::int64_t p_level,
                         const engine::String& dest) {
    object_id_ = id;
    object_name_ = p_name;
    object_type_ = obj_type;
    level_ = p_level;
    destination_ = dest;
    // The disc is drawn around the local origin, so this position alone decides where it appears
    // in the parent.
    set_position(engine::Vector2(x, y));
    // A second setup with another kind changes the colour, which shows only once _draw runs again.
    queue_redraw();
}

void VxZoneObject::_draw() {
    // The circle is filled, so the width of -1 sets no outline; the last argument leaves
    // antialiasing off.
    draw_circle(engine::Vector2(), kRadius, color_for_type(object_type_), true, -1.0f, false);
}

void VxZoneObject::_bind_methods(engine::ClassBuilder<VxZoneObject>& c) {
    c.doc("Static zone object — planets, asteroids, nav points. Placeholder visual.");
    c.method("get_object_id", &VxZoneObject::get_object_id);
    c.method("set_object_id", &VxZoneObject::set_object_id, {"object_id"});
    c.method("get_object_name", &VxZoneObject::get_object_name);
    c.method("set_object_name", &VxZoneObject::set_object_name, {"object_name"});
    c.method("get_object_type", &VxZoneObject::get_object_type);
    c.method("set_object_type", &VxZoneObject::set_object_type, {"object_type"});
    c.method("get_level", &VxZoneObject::get_level);
    c.method("set_level", &VxZoneObject::set_level, {"level"});
    c.method("get_destination", &VxZoneObject::get_destination);
    c.method("set_destination", &VxZoneObject::set_destination, {"destination"});
    // Properties refer to their accessors by the name strings bound above, so a renamed accessor
    // must change in both places.
    c.property("object_id", "get_object_id", "set_object_id").exported();
    c.property("object_name", "get_object_name", "set_object_name").exported();
    c.property("object_type", "get_object_type", "set_object_type").exported();
    c.property("level", "get_level", "set_level").exported();
    c.property("destination", "get_destination", "set_destination").exported();
    c.method("setup", &VxZoneObject::setup,
             {"id", "p_name", "obj_type", "x", "y", "p_level", "dest"});
    c.virtual_method("_draw", &VxZoneObject::_draw);
}

}  // namespace vx
