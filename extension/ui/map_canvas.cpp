/*
 * Draws the sector map in one pass, with later shapes covering earlier ones: backdrop, stations,
 * debris, ships, then the legend. _draw borrows the world for reading, has mapping work out one
 * scale and offset from the control's size, and sends each world position through to_screen.
 * Without a usable world it stops after the backdrop, so the legend is missing too.
 */
#include "extension/ui/map_canvas.hpp"

#include <cmath>
#include <iterator>
#include <string_view>

#include "engine/object/borrow_guard.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "engine/theme/theme_db.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

const engine::Color kBackdrop(0.05f, 0.05f, 0.12f, 0.85f);
const engine::Color kLegendBox(0.05f, 0.05f, 0.12f, 1.0f);
const engine::Color kDebris(0.5f, 0.5f, 0.5f, 0.3f);
const engine::Color kLocalShip(0.2f, 1.0f, 0.4f, 1.0f);
constexpr float kStationRadius = 6.0f;
constexpr float kLocalShipRadius = 5.0f;
constexpr float kShipRadius = 3.0f;
constexpr float kDebrisRadius = 2.0f;
constexpr float kSwatchRadius = 4.0f;
constexpr std::int64_t kLegendFontSize = 16;

// Top to bottom; drawn from the bottom up.
const struct {
    // The swatches repeat colours written elsewhere: "You" and "Debris" those of kLocalShip and
    // kDebris, the teams those of ship_color. Change them together, or the legend no longer
    // matches the dots.
    std::string_view text;
    engine::Color swatch;
} kLegend[] = {
    {"Station", {0.9f, 0.9f, 0.2f, 1.0f}},
    {"You", {0.2f, 1.0f, 0.4f, 1.0f}},
    {"Team 1", {0.3f, 0.6f, 1.0f, 0.9f}},
    {"Team 2", {1.0f, 0.3f, 0.3f, 0.9f}},
    {"Debris", {0.5f, 0.5f, 0.5f, 0.3f}},
};

}  // namespace

// Fits the square into the shorter inner side and centres it along the other. A control of 880 by
// 680 with a zone of 1000 leaves 800 by 600 inside the margins: scale 0.6, side 600, origin (140,
// 40), so world (500, 500) lands at (440, 340), the middle. The caller must pass a map_size above
// zero.
MapCanvas::Mapping MapCanvas::mapping(engine::Vector2 size, float map_size) {
    Mapping m;
    const float inner_w = size.x - 2.0f * kMargin;
    const float inner_h = size.y - 2.0f * kMargin;
    // fmin takes the other operand when one is NaN.
    m.scale = std::fmin(inner_w / map_size, inner_h / map_size);
    m.side = map_size * m.scale;
    m.origin = {(inner_w - m.side) / 2.0f + kMargin, (inner_h - m.side) / 2.0f + kMargin};
    return m;
}

engine::Color MapCanvas::station_color(std::int64_t team) {
    switch (team) {
        case 1: return {0.2f, 0.6f, 1.0f, 1.0f};
        case 2: return {1.0f, 0.3f, 0.2f, 1.0f};
        case 3: return {0.7f, 0.2f, 0.8f, 1.0f};
        case 255: return {0.5f, 0.5f, 0.5f, 1.0f};
        // Unlisted teams come out yellow here, whereas ship_color gives them a translucent grey.
        default: return {1.0f, 1.0f, 0.0f, 1.0f};
    }
}

engine::Color MapCanvas::ship_color(std::int64_t team) {
    switch (team) {
        case 1: return {0.3f, 0.6f, 1.0f, 0.9f};
        case 2: return {1.0f, 0.3f, 0.3f, 0.9f};
        default: return {0.6f, 0.6f, 0.6f, 0.7f};
    }
}

void MapCanvas::_draw() {
    const engine::Vector2 size = get_size();
    draw_rect(engine::Rect2(engine::Vector2(), size), kBackdrop, true);

    engine::SceneTree* tree = get_tree();
    engine::Node* node = tree && tree->get_root() ? tree->get_root()->get_node_or_null("World") : nullptr;
    // No world is a normal state and stays silent; a node of the wrong class under that name is
    // reported below.
    if (!node) return;
    const auto* world_node = cast_to<VxWorld>(node);
    if (!world_node) {
        engine::push_error("MapCanvas: the root's \"World\" node is not a VxWorld");
        return;
    }
    const auto world = engine::borrow(*world_node);  // held for the whole drawing

    const float map_size = world->map_size();
    // Written as a negation so that NaN is turned away along with zero and negative sizes; mapping
    // divides by this value.
    if (!(map_size > 0.0f)) return;
    const Mapping m = mapping(size, map_size);

    for (std::int64_t i = 0, n = world->station_count(); i < n; ++i) {
        // Stations are read through their id, debris below directly by index.
        const std::int64_t id = world->station_id_at(i);
        draw_circle(m.to_screen(world->station_x(id), world->station_y(id)), kStationRadius,
                    station_color(world->station_team(id)), true, -1.0f, false);
    }
    for (std::int64_t i = 0, n = world->debris_count(); i < n; ++i) {
        draw_circle(m.to_screen(world->debris_x_at(i), world->debris_y_at(i)), kDebrisRadius,
                    kDebris, true, -1.0f, false);
    }
    const std::int64_t local = world->get_local_player_id();
    for (const std::int64_t id : world->flying_ship_ids()) {
        const engine::Vector2 at = m.to_screen(world->ship_x(id), world->ship_y(id));
        // The player's own ship is larger and green whatever its team. It is drawn in list order,
        // so a ship later in the list can cover it.
        if (id == local) {
            draw_circle(at, kLocalShipRadius, kLocalShip, true, -1.0f, false);
        } else {
            draw_circle(at, kShipRadius, ship_color(world->ship_team_id(id)), true, -1.0f, false);
        }
    }

    const engine::Ref<engine::Font> font = engine::ThemeDB::get_singleton()->get_fallback_font();
    float y = size.y - 50.0f;
    // The legend stands outside the map's square, over the flight HUD's
    // bottom-left panel: an opaque box keeps that panel's text from showing
    // through between the legend's lines.
    const float legend_top = y - 20.0f * static_cast<float>(std::size(kLegend) - 1) - 18.0f;
    // With a height of 600, y is 550 and the five lines sit at 550, 530, 510, 490 and 470. The box
    // then runs from 452 to 558, and its top follows the number of legend entries.
    draw_rect(engine::Rect2(38.0f, legend_top, 102.0f, y + 8.0f - legend_top), kLegendBox, true);
    for (auto it = std::rbegin(kLegend); it != std::rend(kLegend); ++it, y -= 20.0f) {
        draw_circle(engine::Vector2(50.0f, y - 4.0f), kSwatchRadius, it->swatch, true, -1.0f, false);
        // Without a fallback font the swatches are still drawn, just without their names.
        if (font) {
            draw_string(font, engine::Vector2(62.0f, y), engine::String(it->text),
                        engine::HORIZONTAL_ALIGNMENT_LEFT, -1.0f, kLegendFontSize,
                        engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        }
    }
}

void MapCanvas::_bind_methods(engine::ClassBuilder<MapCanvas>& c) {
    c.virtual_method("_draw", &MapCanvas::_draw);
}

}  // namespace vx
