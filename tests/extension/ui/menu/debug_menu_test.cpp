// The debug overlay: the toggle through real clicks, the ship id's
// conversion (truncation, saturation, NaN 0), and its strict lookups.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/util/math.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/spin_box.hpp"
#include "extension/ui/debug_menu.hpp"
#include "tests/extension/ui/menu/menu_test_support.hpp"

namespace menutest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kDebugScene = "res://scenes/ui/debug_menu.tscn";
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The two logs record the menu's signals from SetUp onwards, so the tests look at what an owner of
// the menu would receive.
class DebugMenuTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        menu = add_scene(kDebugScene);
        // A fatal failure in SetUp also keeps the test body from running, which is why the tests
        // use these pointers without checking them again.
        ASSERT_NE(menu, nullptr);
        frame();
        spawns = &record(*menu, "spawn_requested");
        kills = &record(*menu, "kill_requested");
        toggle = menu->get_node_as<engine::Button>("%SpawnState");
        ship_id = menu->get_node_as<engine::SpinBox>("%ShipId");
        ASSERT_NE(toggle, nullptr);
        ASSERT_NE(ship_id, nullptr);
        // Let the field hold any value, fractions and huge ones included.
        ship_id->set_step(0.0);
        // Without these two, a value such as 1e300 would be held to the field's own range and the
        // menu's saturation would never be reached.
        ship_id->set_allow_greater(true);
        ship_id->set_allow_lesser(true);
    }

    engine::Node* menu = nullptr;
    engine::Button* toggle = nullptr;
    engine::SpinBox* ship_id = nullptr;
    SignalLog* spawns = nullptr;
    SignalLog* kills = nullptr;
};

// Each case is a full cycle of two clicks, one spawn and then one kill, so the toggle is off again
// when the next case begins.
TEST_F(DebugMenuTest, ToggleOnSpawnsTheTruncatedIdAndOffKills) {
    struct Case {
        double value;
        std::int64_t ship;
    };
    // Fractions are cut towards zero, so 7.9 gives 7 and -2.5 gives -2, not -3. Values beyond 64
    // bits stop at the limit on their side.
    const Case cases[] = {{7.0, 7}, {7.9, 7}, {-2.5, -2}, {1e300, kMax}, {-1e300, kMin}, {0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ship_id->set_value(c.value);
        input->click(centre(*toggle));
        ASSERT_EQ(spawns->count(), 1u);
        EXPECT_THAT(spawns->calls[0], ElementsAre(engine::Variant(c.ship)));
        input->click(centre(*toggle));
        ASSERT_EQ(kills->count(), 1u);
        // The kill signal carries no ship id.
        EXPECT_THAT(kills->calls[0], IsEmpty());
        EXPECT_EQ(spawns->count(), 1u);
        // The logs are emptied because each case expects a count of exactly one.
        spawns->calls.clear();
        kills->calls.clear();
    }
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(DebugMenuTest, ShipIdConversionIsDefinedForEveryDouble) {
    // The spin box refuses values that are not finite, so the conversion's
    // own edges are checked directly.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::int64_t expected;
    };
    // 9.2233720368547758e18 is 2^63, one more than the largest 64-bit integer, so it must
    // saturate. Doubles just below 2^63 are 1024 apart, which makes the next lower one
    // 9223372036854774784, and that has to convert exactly. -2^63 is itself the smallest integer
    // and fits.
    const Case cases[] = {{nan, 0},           {inf, kMax},          {-inf, kMin},
                          {1e300, kMax},      {-1e300, kMin},       {9.2233720368547758e18, kMax},
                          {-9.2233720368547758e18, kMin},           {9.2233720368547748e18, 9223372036854774784LL},
                          {-0.5, 0},          {123456789.99, 123456789}};
    for (const Case& c : cases) {
        EXPECT_EQ(vx::saturating_cast<std::int64_t>(c.value), c.expected) << c.value;
    }
    // Both 32-bit inputs pass the limit only by a fraction, so truncation and saturation agree on
    // the result. The unsigned target has 0 as its lower limit.
    EXPECT_EQ(vx::saturating_cast<std::int32_t>(2147483647.5), 2147483647);
    EXPECT_EQ(vx::saturating_cast<std::int32_t>(-2147483648.5), -2147483648LL);
    EXPECT_EQ(vx::saturating_cast<std::uint8_t>(-3.0), 0);
}

TEST_F(DebugMenuTest, SetPressedFromCodeEmitsNothing) {
    // Only "pressed" drives the overlay; set_pressed emits "toggled" alone.
    toggle->set_pressed(true);
    // Both directions are tried, since on would spawn and off would kill.
    toggle->set_pressed(false);
    EXPECT_EQ(spawns->count(), 0u);
    EXPECT_EQ(kills->count(), 0u);
}

TEST_F(DebugMenuTest, MissingOrMistypedNodesAreReportedAndNothingIsEmitted) {
    // No ship id: turning the toggle on reports the lookup and emits nothing.
    ship_id->free();
    // The fixture's ship_id pointer is dangling from here on and must not be used. The menu itself
    // looks the node up on the click, which is why freeing it after ready still matters.
    out->clear();
    input->click(centre(*toggle));
    ASSERT_EQ(out->errors().size(), 1u);
    EXPECT_THAT(out->errors()[0], HasSubstr("VxDebugMenu::_on_spawn_state"));
    EXPECT_THAT(out->errors()[0], HasSubstr("SpinBox"));
    EXPECT_THAT(out->errors()[0], HasSubstr("%ShipId"));
    EXPECT_EQ(spawns->count(), 0u);
    // Turning it off needs no ship id.
    input->click(centre(*toggle));
    // The kill is sent although the failed spawn before it was not.
    EXPECT_EQ(kills->count(), 1u);

    // No toggle: ready reports it and the overlay does nothing else.
    for (const bool mistyped : {false, true}) {
        // The instance stays outside the tree while its nodes are swapped, so that ready first
        // sees the scene already broken. The first pass has no "%SpawnState" at all, the second a
        // LineEdit of that name.
        engine::Node* broken = instance(kDebugScene);
        ASSERT_NE(broken, nullptr);
        engine::Node* button = broken->get_node_or_null("%SpawnState");
        engine::Node* row = button->get_parent();
        button->free();
        if (mistyped) {
            auto* impostor = engine::make_object<engine::LineEdit>();
            impostor->set_name("SpawnState");
            row->add_child(impostor);
            // Owner and unique name make the "%SpawnState" lookup find the impostor, so it is the
            // class check that has to reject it.
            impostor->set_owner(broken);
            impostor->set_unique_name_in_owner(true);
        }
        SignalLog& broken_spawns = record(*broken, "spawn_requested");
        SignalLog& broken_kills = record(*broken, "kill_requested");
        out->clear();
        root()->add_child(broken);
        ASSERT_EQ(out->errors().size(), 1u);
        EXPECT_THAT(out->errors()[0], HasSubstr("VxDebugMenu::_ready"));
        EXPECT_THAT(out->errors()[0], HasSubstr("Button"));
        EXPECT_THAT(out->errors()[0], HasSubstr("%SpawnState"));
        out->clear();
        // With no button to click, the handler is called by name. It must report the lookup again
        // and emit neither signal.
        broken->call("_on_spawn_state");
        EXPECT_EQ(out->errors().size(), 1u);
        EXPECT_EQ(broken_spawns.count() + broken_kills.count(), 0u);
        broken->free();
    }
}

}  // namespace
}  // namespace menutest
