#pragma once

#include "engine/object/class_builder.hpp"
#include "engine/scene/control.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/vector2.hpp"

namespace vx {

// The drawing surface of the sector map: a translucent backdrop, then the
// zone as the world holds it (stations, wrecks and flying ships as dots on
// a square standing for the zone, centred with a margin of 40 pixels) and a
// legend. It keeps nothing between drawings: each one reads the world anew.
class MapCanvas : public engine::Control {
    VX_CLASS(MapCanvas, engine::Control)

  public:
    static constexpr float kMargin = 40.0f;

    // Where the zone square lands in a control of `size` for a zone of side
    // `map_size`: world (x, y) is drawn at (x * scale + origin.x, ...).
    struct Mapping {
        float scale = 0.0f;
        float side = 0.0f;
        engine::Vector2 origin;
        engine::Vector2 to_screen(float x, float y) const {
            return {x * scale + origin.x, y * scale + origin.y};
        }
    };
    static Mapping mapping(engine::Vector2 size, float map_size);

    static engine::Color station_color(std::int64_t team);
    static engine::Color ship_color(std::int64_t team);

    void _draw() override;

    static void _bind_methods(engine::ClassBuilder<MapCanvas>& c);
};

}  // namespace vx
