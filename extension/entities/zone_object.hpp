#pragma once

#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// A static object of the zone description (planet, asteroid, nav point),
// drawn as one small disc whose colour tells the kind. The kind is matched
// by its exact text; anything unknown is white.
class VxZoneObject : public engine::Node2D {
    VX_CLASS(VxZoneObject, engine::Node2D)

  public:
    static constexpr float kRadius = 3.0f;

    // The disc colour of a kind text.
    static engine::Color color_for_type(const engine::String& type);

    void setup(const engine::String& id, const engine::String& p_name, const engine::String& obj_type,
               float x, float y, std::int64_t p_level, const engine::String& dest);
    void _draw() override;

    engine::String get_object_id() const { return object_id_; }
    void set_object_id(const engine::String& value) { object_id_ = value; }
    engine::String get_object_name() const { return object_name_; }
    void set_object_name(const engine::String& value) { object_name_ = value; }
    engine::String get_object_type() const { return object_type_; }
    void set_object_type(const engine::String& value) { object_type_ = value; }
    std::int64_t get_level() const { return level_; }
    void set_level(std::int64_t value) { level_ = value; }
    engine::String get_destination() const { return destination_; }
    void set_destination(const engine::String& value) { destination_ = value; }

    static void _bind_methods(engine::ClassBuilder<VxZoneObject>& c);

  private:
    engine::String object_id_;
    engine::String object_name_;
    engine::String object_type_;
    std::int64_t level_ = 0;
    engine::String destination_;
};

}  // namespace vx
