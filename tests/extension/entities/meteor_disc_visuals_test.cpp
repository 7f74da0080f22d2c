// The meteor, zone object and cargo drop visuals: one filled disc each, of
// the exact radius and colour, redrawn only when set up; and the meteor's
// life updates and destruction.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <variant>

#include "engine/object/object_db.hpp"
#include "extension/entities/cargo_drop.hpp"
#include "extension/entities/meteor.hpp"
#include "extension/entities/zone_object.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using ::testing::SizeIs;

// The one disc an item drew at its last redraw.
engine::DrawCircleCommand only_disc(const engine::CanvasItem& item) {
    const auto& commands = item.get_draw_commands();
    EXPECT_TRUE(commands);
    // ASSERT macros need a void function, so this helper records a failure and returns a default
    // command. The caller's own checks then run on without touching a missing command.
    if (!commands || commands->size() != 1) {
        ADD_FAILURE() << "expected one draw command";
        return {};
    }
    const auto* circle = std::get_if<engine::DrawCircleCommand>(&commands->front());
    EXPECT_NE(circle, nullptr);
    return circle ? *circle : engine::DrawCircleCommand{};
}

// The values are compared exactly because they are plain literals that pass through no arithmetic.
// The centre is the item's own origin: a disc is placed by the node's position, not by its draw
// command.
void expect_disc(const engine::CanvasItem& item, float radius, engine::Color color) {
    const engine::DrawCircleCommand disc = only_disc(item);
    EXPECT_EQ(disc.center, engine::Vector2());
    EXPECT_EQ(disc.radius, radius);
    EXPECT_EQ(disc.color, color);
    EXPECT_TRUE(disc.filled);
    EXPECT_EQ(disc.width, -1.0f);
    EXPECT_FALSE(disc.antialiased);
}

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class DiscVisualsTest : public ShipTest {};

TEST_F(DiscVisualsTest, ZoneObjectColourByExactKind) {
    const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    struct Row {
        const char* type;
        engine::Color color;
    };
    // The last rows differ from a known kind by case, by a trailing space or entirely, and fall
    // back to white: the match is exact, with no trimming or case folding.
    const Row rows[] = {
        {"Planet", {0.39f, 0.58f, 0.93f, 1.0f}}, {"Asteroid", {0.5f, 0.5f, 0.5f, 1.0f}},
        {"NavPoint", {1.0f, 1.0f, 0.0f, 1.0f}},  {"planet", white},
        {"Starbase", white},                     {"", white},
        {"Planet ", white},
    };
    for (const Row& row : rows) {
        auto* z = engine::make_object<VxZoneObject>();
        // setup() runs before the object enters the tree, and the frame after add_child() makes
        // the drawing. Objects of earlier rows stay under the space, so the checks go through this
        // row's own pointer.
        z->setup("1048577", "Terra", row.type, 40.0f, -20.0f, 2, "Zone 2");
        space->add_child(z);
        frame();
        expect_disc(*z, 3.0f, row.color);
        EXPECT_EQ(z->get_position(), engine::Vector2(40.0f, -20.0f));
        // The type is stored as given, even when it is not a known kind and only the fallback
        // colour is drawn.
        EXPECT_EQ(z->get_object_type(), row.type);
        EXPECT_EQ(z->get_destination(), "Zone 2");
    }
}

// None of the three nodes has had setup() called, so the discs and the zero position come from
// member defaults alone.
TEST_F(DiscVisualsTest, FreshNodesDrawWithTheirDefaults) {
    auto* z = spawn<VxZoneObject>();
    auto* m = spawn<VxMeteor>();
    auto* c = spawn<VxCargoDrop>();
    frame();  // entering the tree marks an item for a redraw
    expect_disc(*z, 3.0f, engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    expect_disc(*m, 5.0f, engine::Color(0.55f, 0.27f, 0.07f, 1.0f));
    expect_disc(*c, 3.0f, engine::Color(1.0f, 0.65f, 0.0f, 1.0f));
    for (engine::Node2D* n : {static_cast<engine::Node2D*>(z), static_cast<engine::Node2D*>(m),
                              static_cast<engine::Node2D*>(c)}) {
        EXPECT_EQ(n->get_position(), engine::Vector2());
        EXPECT_EQ(n->get_z_index(), 0);
    }
}

TEST_F(DiscVisualsTest, SettersDoNotRedrawButSetupDoes) {
    auto* z = spawn<VxZoneObject>();
    // "Asteroid" gives the grey disc that the later checks expect to survive a change of type.
    z->setup("1", "Rock", "Asteroid", 0.0f, 0.0f, 0, "");
    frame();
    const std::uint64_t draws = z->get_draw_count();
    z->set_object_type("Planet");
    EXPECT_FALSE(z->is_redraw_queued());
    frame();
    EXPECT_EQ(z->get_draw_count(), draws);
    // The item keeps its last recorded commands, so the disc is still the asteroid's grey although
    // the type already reads "Planet".
    expect_disc(*z, 3.0f, engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    // After an explicit redraw the planet colour appears without another setup(): the colour is
    // chosen from the current type while drawing.
    z->queue_redraw();
    frame();
    expect_disc(*z, 3.0f, engine::Color(0.39f, 0.58f, 0.93f, 1.0f));

    auto* c = spawn<VxCargoDrop>();
    // Entering the tree has queued a redraw. This frame uses it up, so that a queued redraw seen
    // later can come only from the calls below.
    frame();
    c->set_quantity(5);
    c->set_fire_id(9);
    EXPECT_FALSE(c->is_redraw_queued());
    // setup() overwrites the 5 and 9 just set, and unlike those setters it queues a redraw.
    c->setup(77, "ore", 12, 3.0f, 4.0f);
    EXPECT_TRUE(c->is_redraw_queued());
    EXPECT_EQ(c->get_fire_id(), 77);
    EXPECT_EQ(c->get_def_id(), "ore");
    EXPECT_EQ(c->get_quantity(), 12);
    EXPECT_EQ(c->get_position(), engine::Vector2(3.0f, 4.0f));
}

TEST_F(DiscVisualsTest, MeteorStaysPutStoresLifeAndFreesItselfWhenDestroyed) {
    auto* m = spawn<VxMeteor>();
    frame();
    // The heading of 1.2 is only stored: the node's rotation stays 0, and so does its position,
    // because setup() takes no coordinates.
    m->setup("2097153", 1.2f, "Alpha", 3, 800.0f, 12.5f);
    EXPECT_TRUE(m->is_redraw_queued());
    EXPECT_EQ(m->get_position(), engine::Vector2());
    EXPECT_EQ(m->get_rotation(), 0.0f);
    EXPECT_EQ(m->get_meteor_id(), "2097153");
    EXPECT_EQ(m->get_heading(), 1.2f);
    EXPECT_EQ(m->get_target_name(), "Alpha");
    EXPECT_EQ(m->get_meteor_type(), 3);
    EXPECT_EQ(m->get_time_elapsed(), 12.5f);
    frame();
    const std::uint64_t draws = m->get_draw_count();
    // By name with one argument, as the world calls them.
    EXPECT_TRUE(call(*m, "on_life_update", {250.0}).error.ok());
    EXPECT_EQ(m->get_life(), 250.0f);
    EXPECT_FALSE(m->is_redraw_queued());
    frame();
    // An unchanged draw count over a whole frame shows that a life update has no visible effect on
    // the disc.
    EXPECT_EQ(m->get_draw_count(), draws);

    // The id is taken while the meteor still exists. After the next frame the pointer must not be
    // used, and the object database can only be asked by id.
    const engine::ObjectId id = m->get_instance_id();
    EXPECT_TRUE(call(*m, "on_destroyed", {""}).error.ok());
    frame();
    EXPECT_FALSE(engine::ObjectDB::get_instance(id));
}

}  // namespace
}  // namespace vx::shiptest
