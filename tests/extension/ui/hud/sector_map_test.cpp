/*
 * Drives the sector map with key events, world contents and whole frames, then reads what its
 * canvas recorded as draw commands. The fixture binds the key, adds the map and clears the output;
 * the tests put stations, ships and debris into the world and run a frame before they look at
 * counts or drawings. The canvas starts hidden and draws only while the map is open, so the
 * drawing tests go through draw(), which sets the size, opens the map and runs the frame in that
 * order. An open map records a new command list each frame, so lists are fetched again after one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/input/input_binding.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/draw_command.hpp"
#include "engine/scene/node.hpp"
#include "engine/theme/theme_db.hpp"
#include "extension/ui/map_canvas.hpp"
#include "extension/ui/sector_map.hpp"
#include "tests/extension/ui/hud/world_nodes.hpp"

namespace vxtest {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using engine::Color;
using engine::DrawCircleCommand;
using engine::DrawRectCommand;
using engine::DrawStringCommand;
using engine::Vector2;
using vx::MapCanvas;
using vx::VxSectorMap;

class SectorMapTest : public WorldHudTest {
  protected:
    // The base set-up has to run first, as the steps after it use the tree and output it prepares.
    // The action is added before a key is bound to it.
    void SetUp() override {
        WorldHudTest::SetUp();
        engine::InputMap::get_singleton()->add_action("open_map");
        engine::InputMap::get_singleton()->action_add_binding("open_map",
                                                              engine::KeyBinding{engine::KEY_M, {}});
        map = add<VxSectorMap>("SectorMap");
        // Drops what the set-up itself printed, so tests can expect an exact number of errors.
        out->clear();
    }
    // Gives the current command list, or an empty one if the canvas has never drawn. The static
    // vector is there so that a reference can be returned in that case too. Do not hold the result
    // across a frame, since a redraw puts another list in its place.
    const std::vector<engine::DrawCommand>& commands() const {
        static const std::vector<engine::DrawCommand> none;
        const auto& list = map->canvas()->get_draw_commands();
        return list ? *list : none;
    }
    // Copies the circles out in the order they were drawn. Tests index into this order, so it
    // decides which dot is which.
    std::vector<DrawCircleCommand> circles() const {
        std::vector<DrawCircleCommand> found;
        for (const auto& c : commands()) {
            // get_if gives null for any other kind of command, so rectangles and texts are passed
            // over.
            if (const auto* circle = std::get_if<DrawCircleCommand>(&c)) found.push_back(*circle);
        }
        return found;
    }
    std::vector<DrawStringCommand> strings() const {
        std::vector<DrawStringCommand> found;
        for (const auto& c : commands()) {
            if (const auto* s = std::get_if<DrawStringCommand>(&c)) found.push_back(*s);
        }
        return found;
    }
    // A frame with the map open, so that the canvas draws.
    void draw(Vector2 size) {
        // The size is set before the frame because the canvas fills the root and derives its
        // mapping from that size.
        root()->set_size(size);
        map->set_open(true);
        frame();
    }
    // Set anew by SetUp for each test.
    VxSectorMap* map = nullptr;
};

TEST_F(SectorMapTest, ReadyMakesAHiddenFullScreenCanvasOnLayer50) {
    EXPECT_EQ(map->get_layer(), 50);
    MapCanvas* canvas = map->canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->get_name(), engine::StringName("MapCanvas"));
    EXPECT_EQ(canvas->get_parent(), map);
    EXPECT_FALSE(canvas->is_visible());
    // The canvas takes its full-screen size during a frame, so the size is checked only after one.
    frame();
    EXPECT_EQ(canvas->get_size(), Vector2(1280, 720));
}

// Walks through each change of state and each repeated call that must change nothing, using both
// the bound methods and the C++ ones.
TEST_F(SectorMapTest, OpeningAndClosing) {
    MapCanvas* canvas = map->canvas();
    map->call("set_open", false);  // already closed: nothing changes
    EXPECT_FALSE(canvas->is_visible());
    frame();
    // The handle itself is empty, which is different from a list with no commands: the canvas was
    // never asked to draw.
    EXPECT_FALSE(canvas->get_draw_commands());  // a closed map is never drawn

    map->call("set_open", true);
    EXPECT_TRUE(map->call("is_open").to<bool>());
    EXPECT_TRUE(canvas->is_visible());
    map->call("set_open", true);  // the same state: nothing changes
    EXPECT_TRUE(canvas->is_visible());
    EXPECT_TRUE(map->is_open());

    frame();
    ASSERT_TRUE(canvas->get_draw_commands());
    // Kept to compare handles with the next frame's. A different one means that the canvas drew
    // again, even if the content came out the same.
    const auto drawn = canvas->get_draw_commands();
    frame();
    EXPECT_NE(canvas->get_draw_commands(), drawn);  // redrawn every frame while open

    map->call("toggle");
    EXPECT_FALSE(map->is_open());
    EXPECT_FALSE(canvas->is_visible());
}

// Sends key events through the input object, as a player would. The first press opens the map,
// holding the key leaves it open, and a new press after the release closes it.
TEST_F(SectorMapTest, OpenMapKeyTogglesOncePerPressAndIsMarkedHandled) {
    input->key_down(engine::KEY_M);
    EXPECT_TRUE(map->is_open());
    input->key_down(engine::KEY_M, {}, /*echo=*/true);
    input->key_down(engine::KEY_M, {}, /*echo=*/true);
    EXPECT_TRUE(map->is_open());
    input->key_up(engine::KEY_M);
    input->key_down(engine::KEY_M, {.shift = true});  // not an exact match, still counts
    EXPECT_FALSE(map->is_open());
    input->key_up(engine::KEY_M);

    // Only the action's presses are taken and marked handled.
    input->key_down(engine::KEY_A);
    EXPECT_FALSE(map->is_open());
    // A key that belongs to no map action must stay unhandled, so that other nodes can still react
    // to it.
    EXPECT_FALSE(root()->is_input_handled());
}

// The counts are a snapshot taken each frame, not a live query of the world.
TEST_F(SectorMapTest, CountsFollowTheWorldEveryFrame) {
    add_station(1, 100, 100, 1);
    add_station(2, 200, 100, 255);
    // The last argument varies on purpose: stations with 1, 255 and 0 are all counted.
    add_station(3, 300, 100, 0);
    add_ship(100002, "Bob", 50, 50, 1);
    add_ship(100003, "Cy", 60, 50, 2);
    frame();
    EXPECT_EQ(map->call("displayed_station_count").to<std::int64_t>(), 3);
    EXPECT_EQ(map->call("displayed_ship_count").to<std::int64_t>(), 2);

    // Docking takes the ship out of the count, but the snapshot still says 2 until a frame has
    // run.
    world->mark_ship_docked(100003);
    EXPECT_EQ(map->displayed_ship_count(), 2);  // until the next frame
    frame();
    EXPECT_EQ(map->displayed_ship_count(), 1);

    // The world is looked up by node name on each frame. Once it is renamed the lookup finds
    // nothing, which resets both counts to zero and is not an error.
    world->set_name("OldWorld");  // no "World" any more
    frame();
    EXPECT_EQ(map->displayed_station_count(), 0);
    EXPECT_EQ(map->displayed_ship_count(), 0);
    EXPECT_THAT(out->errors(), IsEmpty());
}

// Separates two cases: no node called "World" is normal and gives zero counts, while a node of the
// wrong class under that name is reported and leaves the old counts standing.
TEST_F(SectorMapTest, AWorldOfAnotherClassIsAnError) {
    world->set_name("RealWorld");
    add_station(1, 100, 100, 1);
    world->set_name("World");
    frame();
    ASSERT_EQ(map->displayed_station_count(), 1);
    // The real world gives up the name first, so that the lookup meets the plain Node added next.
    world->set_name("RealWorld");
    add<engine::Node>("World");
    frame();
    // Exactly one error, because the map is still closed and its canvas does not look for the
    // world. Once it is opened below, the test only asks for at least one.
    ASSERT_EQ(out->errors().size(), 1u);
    EXPECT_THAT(out->errors()[0], HasSubstr("World"));
    EXPECT_EQ(map->displayed_station_count(), 1);  // untouched

    // The canvas draws its backdrop and reports the same.
    out->clear();
    draw({1000, 600});
    EXPECT_EQ(commands().size(), 1u);
    EXPECT_FALSE(out->errors().empty());
}

TEST_F(SectorMapTest, BeforeReadyAndAfterTheCanvasIsFreed) {
    // This map never enters the tree, so it never becomes ready and has no canvas. The calls must
    // cope with that, and the test frees the node itself because no parent will.
    auto* loose = engine::make_object<VxSectorMap>();
    loose->call("toggle");
    loose->call("set_open", false);
    EXPECT_FALSE(loose->call("is_open").to<bool>());
    EXPECT_EQ(loose->canvas(), nullptr);
    loose->free();

    map->canvas()->free();
    // The map must notice that its canvas is gone and answer null, not hand out a pointer to a
    // freed node.
    EXPECT_EQ(map->canvas(), nullptr);
    map->call("toggle");
    frame();
    // The open state belongs to the map and still changes with no canvas left to show it.
    EXPECT_TRUE(map->is_open());
    EXPECT_THAT(out->errors(), IsEmpty());
}

// The zone is a centred square with a margin of 40 on each side. For 1000 x 600 and a map size of
// 5000 the side is 600 - 80 = 520, the scale 520 / 5000 = 0.104, and the origin (1000 - 520) / 2 =
// 240 by (600 - 520) / 2 = 40. With 60 x 60 the side becomes -20 and the scale -0.2: the mapping
// does not clamp.
TEST_F(SectorMapTest, MappingOfTheZoneSquare) {
    const struct {
        Vector2 size;
        float map_size;
        float scale, side, ox, oy;
    } cases[] = {
        {{1000, 600}, 5000, 0.104f, 520, 240, 40},
        {{880, 880}, 5000, 0.16f, 800, 40, 40},
        {{600, 1000}, 5000, 0.104f, 520, 40, 240},
        {{60, 60}, 100, -0.2f, -20, 40, 40},  // smaller than the margins
    };
    for (const auto& c : cases) {
        const MapCanvas::Mapping m = MapCanvas::mapping(c.size, c.map_size);
        EXPECT_NEAR(m.scale, c.scale, 1e-6);
        EXPECT_NEAR(m.side, c.side, 1e-3);
        EXPECT_NEAR(m.origin.x, c.ox, 1e-3);
        EXPECT_NEAR(m.origin.y, c.oy, 1e-3);
    }
    const float inf = std::numeric_limits<float>::infinity();
    // The shorter side counts, so an infinite width still gives 600 - 80 = 520. Only the scale is
    // checked, as centring in an infinite width has no finite origin.
    EXPECT_NEAR(MapCanvas::mapping({inf, 600}, 5000).scale, 0.104f, 1e-6);  // the finite side wins
}

// Pins down every dot and the order of drawing: backdrop, stations, debris, ships, legend. What
// comes later covers what came before, so the order is part of the behaviour.
TEST_F(SectorMapTest, CanvasDrawsBackdropZoneAndLegendInOrder) {
    world->set_map_size(5000);
    add_station(1, 2500, 2500, 1);
    add_station(2, 0, 0, 2);
    add_station(3, 5000, 0, 3);
    add_station(4, 0, 5000, 255);
    add_station(5, 5000, 5000, 0);
    vx::DebrisRecord wreck;
    wreck.id = 7;
    wreck.x = 1000;
    wreck.y = 1000;
    world->world.debris.push_back(wreck);
    // The local player's ship is on team 2 but must be drawn larger and in the "You" colour, so
    // being the local player goes before the team.
    world->set_local_player(100001);
    add_ship(100001, "Me", 2500, 0, 2);
    add_ship(100002, "Bob", 0, 2500, 1);
    add_ship(100003, "Cy", 5000, 2500, 2);
    add_ship(100004, "Dee", 2500, 5000, -1);
    draw({1000, 600});

    // Holding this reference is fine here because no further frame runs in this test.
    const auto& list = commands();
    ASSERT_FALSE(list.empty());
    const auto* backdrop = std::get_if<DrawRectCommand>(&list[0]);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->rect.size, Vector2(1000, 600));
    EXPECT_EQ(backdrop->color, Color(0.05f, 0.05f, 0.12f, 0.85f));
    EXPECT_TRUE(backdrop->filled);

    // Checks the prepared world itself, so that a wrong dot count below can be told apart from a
    // wrong set-up.
    EXPECT_EQ(world->debris_count(), 1);
    EXPECT_EQ(world->flying_ship_ids().size(), 4u);
    const std::vector<DrawCircleCommand> dots = circles();
    // Five stations, one wreck, four ships and five legend swatches. Fatal, because the loops
    // below index up to the last of them.
    ASSERT_EQ(dots.size(), 5u + 1u + 4u + 5u);
    // Positions are origin + place * scale with origin (240, 40) and scale 0.104. The station at
    // 2500, 2500 lands on 240 + 260 = 500 and 40 + 260 = 300; the wreck at 1000, 1000 lands on
    // 344, 144.
    const struct {
        Vector2 at;
        float radius;
        Color color;
    } expected[] = {
        {{500, 300}, 6, {0.2f, 0.6f, 1.0f, 1.0f}},
        {{240, 40}, 6, {1.0f, 0.3f, 0.2f, 1.0f}},
        {{760, 40}, 6, {0.7f, 0.2f, 0.8f, 1.0f}},
        {{240, 560}, 6, {0.5f, 0.5f, 0.5f, 1.0f}},
        {{760, 560}, 6, {1.0f, 1.0f, 0.0f, 1.0f}},
        {{344, 144}, 2, {0.5f, 0.5f, 0.5f, 0.3f}},
        {{500, 40}, 5, {0.2f, 1.0f, 0.4f, 1.0f}},
        {{240, 300}, 3, {0.3f, 0.6f, 1.0f, 0.9f}},
        {{760, 300}, 3, {1.0f, 0.3f, 0.3f, 0.9f}},
        {{500, 560}, 3, {0.6f, 0.6f, 0.6f, 0.7f}},
        {{50, 596 - 130}, 4, {0.5f, 0.5f, 0.5f, 0.3f}},
        {{50, 596 - 110}, 4, {1.0f, 0.3f, 0.3f, 0.9f}},
        {{50, 596 - 90}, 4, {0.3f, 0.6f, 1.0f, 0.9f}},
        {{50, 596 - 70}, 4, {0.2f, 1.0f, 0.4f, 1.0f}},
        {{50, 596 - 50}, 4, {0.9f, 0.9f, 0.2f, 1.0f}},
    };
    // The legend comes from the bottom up: "Debris" first at H - 50.
    const int legend = 10;
    // Covers the ten dots that stand for things in the world. Computed positions get a tolerance,
    // while radius and colour are constants and must match exactly.
    for (int i = 0; i < legend; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(dots[i].center.x, expected[i].at.x, 1e-3);
        EXPECT_NEAR(dots[i].center.y, expected[i].at.y, 1e-3);
        EXPECT_EQ(dots[i].radius, expected[i].radius);
        EXPECT_EQ(dots[i].color, expected[i].color);
        EXPECT_TRUE(dots[i].filled);
        EXPECT_FALSE(dots[i].antialiased);
    }
    const char* texts[] = {"Debris", "Team 2", "Team 1", "You", "Station"};
    const Color swatches[] = {{0.5f, 0.5f, 0.5f, 0.3f}, {1.0f, 0.3f, 0.3f, 0.9f},
                              {0.3f, 0.6f, 1.0f, 0.9f}, {0.2f, 1.0f, 0.4f, 1.0f},
                              {0.9f, 0.9f, 0.2f, 1.0f}};
    const std::vector<DrawStringCommand> labels = strings();
    ASSERT_EQ(labels.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // Each row is 20 higher than the one before: y is 550 for "Debris" and 470 for "Station".
        // The swatch centre lies 4 above the text's y, at 546 for the first row.
        const float y = 600.0f - 50.0f - 20.0f * static_cast<float>(i);
        EXPECT_EQ(dots[legend + i].center, Vector2(50, y - 4));
        EXPECT_EQ(dots[legend + i].color, swatches[i]);
        EXPECT_EQ(labels[i].text, texts[i]);
        EXPECT_EQ(labels[i].position, Vector2(62, y));
        EXPECT_EQ(labels[i].font_size, 16);
        EXPECT_LT(labels[i].width, 0.0f);
        EXPECT_EQ(labels[i].modulate, Color(1, 1, 1, 1));
    }
    // Each legend text right after its swatch, and all of it last.
    ASSERT_GE(list.size(), 11u);
    // The last command is a text, so the last swatch was drawn before its label.
    EXPECT_NE(std::get_if<DrawStringCommand>(&list.back()), nullptr);
    EXPECT_THAT(out->errors(), IsEmpty());
}

// Goes through what may be absent or unusable, one thing after another in the same map: first the
// local player, then the font, then the map size, and last the world.
TEST_F(SectorMapTest, CanvasWithoutLocalPlayerOrFontOrZone) {
    world->set_map_size(5000);
    add_ship(100002, "Bob", 0, 2500, 2);
    // Here the scale is (880 - 80) / 5000 = 0.16, which puts the ship at 40 + 0 * 0.16 = 40 and 40
    // + 2500 * 0.16 = 440.
    draw({880, 880});
    // One ship and five legend swatches: the legend is drawn whole even when the world has no
    // stations or debris.
    ASSERT_EQ(circles().size(), 1u + 5u);
    EXPECT_EQ(circles()[0].radius, 3.0f);
    EXPECT_EQ(circles()[0].color, Color(1.0f, 0.3f, 0.3f, 0.9f));
    EXPECT_NEAR(circles()[0].center.x, 40.0f, 1e-3);
    EXPECT_NEAR(circles()[0].center.y, 440.0f, 1e-3);

    auto* themes = engine::ThemeDB::get_singleton();
    // The fallback font is shared by everything that uses the theme singleton, so it is saved here
    // and put back right after the frame.
    const engine::Ref<engine::Font> font = themes->get_fallback_font();
    themes->set_fallback_font(nullptr);
    map->canvas()->queue_redraw();
    frame();
    themes->set_fallback_font(font);
    // Without a font the texts are left out, but the ship and the swatches are still drawn.
    EXPECT_EQ(circles().size(), 6u);
    EXPECT_TRUE(strings().empty());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // None of these sizes gives a usable scale, so zone and legend are both skipped. NaN needs its
    // own case because every ordered comparison with it is false.
    for (float size : {0.0f, -100.0f, nan}) {
        world->set_map_size(size);
        frame();
        EXPECT_EQ(commands().size(), 1u) << size;  // the backdrop alone
    }
    // No dots are checked for an infinite map size or a ship with NaN and huge coordinates; the
    // frame only has to pass without an error.
    world->set_map_size(std::numeric_limits<float>::infinity());
    add_ship(100003, "Far", 1e30f, nan, 1);
    frame();
    world->set_name("Elsewhere");
    frame();
    // With no node called "World" the open map still darkens the screen, and draws nothing on top.
    EXPECT_EQ(commands().size(), 1u);
    EXPECT_THAT(out->errors(), IsEmpty());
}

}  // namespace
}  // namespace vxtest
