// The zone row: its texts for the numbers the server sends, the online
// switch, the Join button through real clicks, and its required children.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "extension/ui/zone_selection.hpp"
#include "tests/extension/ui/menu/menu_test_support.hpp"

namespace menutest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kRowScene = "res://scenes/ui/controls/zone_selection.tscn";

class ZoneSelectionTest : public MenuTest {
  protected:
    // These helpers return references or use the node directly, so the path must exist in the row
    // with the type asked for.
    engine::Label& label(engine::Node& row, const char* path) {
        return *row.get_node_as<engine::Label>(path);
    }
    engine::Button& join(engine::Node& row) { return *row.get_node_as<engine::Button>("%JoinButton"); }
    bool shown(engine::Node& row, const char* path) {
        return row.get_node_as<engine::TextureRect>(path)->is_visible();
    }
};

// The row's setters write to their labels at once, even outside the tree. The rows here are never
// given a parent, so each one is freed by hand.
TEST_F(ZoneSelectionTest, TextsArePaddedToThreePlacesBeforeTheRowIsInTheTree) {
    struct Case {
        std::int64_t number;
        const char* name;
    };
    // The sign takes a place; longer numbers are not cut.
    const Case names[] = {{0, "Zone   0"},   {5, "Zone   5"},   {-7, "Zone  -7"},
                          {42, "Zone  42"},  {200, "Zone 200"}, {1234, "Zone 1234"},
                          {-2147483648LL, "Zone -2147483648"}};
    // The number is padded on the left to three places after "Zone ": 5 gets two spaces, -7 one,
    // and 200 none. 1234 and the lowest 32-bit number are longer than that and appear in full.
    for (const Case& c : names) {
        engine::Node* row = instance(kRowScene);
        ASSERT_NE(row, nullptr);
        row->call("set_zone_number", c.number);
        EXPECT_EQ(label(*row, "%ZoneName").get_text(), c.name) << c.number;
        row->free();
    }
    struct Players {
        std::int64_t count, max;
        const char* text;
    };
    // Both numbers are padded separately, so 5 of 100 reads "  5 / 100". A count above the
    // maximum, 1000 of 5, is shown as given, and so is a negative one.
    const Players players[] = {{5, 100, "  5 / 100"},
                               {12, 50, " 12 /  50"},
                               {1000, 5, "1000 /   5"},
                               {0, 0, "  0 /   0"},
                               {-3, 7, " -3 /   7"}};
    for (const Players& p : players) {
        engine::Node* row = instance(kRowScene);
        ASSERT_NE(row, nullptr);
        row->call("set_num_players", p.count, p.max);
        EXPECT_EQ(label(*row, "%NumPlayers").get_text(), p.text) << p.count << " " << p.max;
        row->free();
    }
    // The smallest 32-bit number is still a valid argument, so none of these calls may report an
    // error.
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ZoneSelectionTest, OnlineSwitchesIndicatorsAndJoinBackAndForth) {
    engine::Node* row = add_scene(kRowScene);
    ASSERT_NE(row, nullptr);
    struct Step {
        bool online;
        const char* join_text;
    };
    // Goes through each state twice, so that both online and offline are also reached from the
    // opposite one and nothing from the earlier state may linger.
    for (const Step& step : {Step{false, "Offline"}, Step{true, "Join"}, Step{false, "Offline"},
                             Step{true, "Join"}}) {
        row->call("set_online", step.online);
        EXPECT_EQ(shown(*row, "%Online"), step.online);
        EXPECT_EQ(shown(*row, "%Offline"), !step.online);
        EXPECT_EQ(join(*row).get_text(), step.join_text);
        // The button is disabled exactly when the row is offline, which the click test below
        // relies on.
        EXPECT_EQ(join(*row).is_disabled(), !step.online);
    }
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(ZoneSelectionTest, EnabledJoinEmitsOnceWithoutArgumentsAndDisabledNothing) {
    engine::Node* row = add_scene(kRowScene);
    ASSERT_NE(row, nullptr);
    // Connected before the click, because the log sees only what is emitted after record().
    SignalLog& joins = record(*row, "join_pressed");
    row->call("set_online", true);
    frame();  // lay the row out
    input->click(centre(join(*row)));
    // An ASSERT, because the next line reads the first entry of the log.
    ASSERT_EQ(joins.count(), 1u);
    EXPECT_THAT(joins.calls[0], IsEmpty());

    row->call("set_online", false);
    // The same click at the same button, now disabled, must leave the count at one.
    input->click(centre(join(*row)));
    EXPECT_EQ(joins.count(), 1u);
}

// A call with an argument that does not fit is refused as a whole: it reports one error and leaves
// the label texts as they were.
TEST_F(ZoneSelectionTest, RefusedArgumentsChangeNothing) {
    engine::Node* row = instance(kRowScene);
    ASSERT_NE(row, nullptr);
    // Sets known texts first, so that a refused call which wrote something after all would show.
    row->call("set_zone_number", std::int64_t{9});
    row->call("set_num_players", std::int64_t{1}, std::int64_t{2});
    out->clear();
    // Outside the 32-bit range, another type, too few arguments.
    row->call("set_zone_number", std::int64_t{1} << 32);
    // One below the lowest 32-bit number, so just outside the range; the call before it uses 2 to
    // the power of 32, whose low 32 bits are zero and which would show as zone 0 if it were cut
    // down.
    row->call("set_zone_number", std::int64_t{-2147483649LL});
    row->call("set_zone_number", engine::String("12"));
    row->call("set_num_players", std::int64_t{3});
    // The first argument is valid here and only the second is too large. The count must still read
    // 1, so nothing is written before both have been accepted.
    row->call("set_num_players", std::int64_t{3}, std::int64_t{1} << 40);
    // Five refused calls, one error each.
    EXPECT_EQ(out->errors().size(), 5u);
    EXPECT_EQ(label(*row, "%ZoneName").get_text(), "Zone   9");
    EXPECT_EQ(label(*row, "%NumPlayers").get_text(), "  1 /   2");
    row->free();
}

// set_online works through its children in order and stops at the first it cannot use, without
// undoing what it has written. A child of the wrong type counts the same as a missing one.
TEST_F(ZoneSelectionTest, MissingOrMistypedChildStopsTheCallWithTheEarlierWritesKept) {
    for (const bool mistyped : {false, true}) {
        SCOPED_TRACE(mistyped ? "a Label named Offline" : "no Offline");
        engine::Node* row = instance(kRowScene);
        ASSERT_NE(row, nullptr);
        // Brings the row to a known offline state, so the checks at the end can tell the writes
        // that happened from those that did not.
        row->call("set_online", false);
        engine::Node* offline = row->get_node_or_null("%Offline");
        ASSERT_NE(offline, nullptr);
        // Taken before the node is freed, because the replacement goes under the same parent.
        engine::Node* parent = offline->get_parent();
        offline->free();
        if (mistyped) {
            auto* impostor = engine::make_object<engine::Label>();
            impostor->set_name("Offline");
            parent->add_child(impostor);
            // Owner and unique name make "%Offline" find this label, so the lookup succeeds by
            // name and fails by type.
            impostor->set_owner(row);
            impostor->set_unique_name_in_owner(true);
        }
        out->clear();
        row->call("set_online", true);
        // An ASSERT, because the following checks read the first error. Its text must name the
        // method, the expected type and the node path.
        ASSERT_EQ(out->errors().size(), 1u);
        EXPECT_THAT(out->errors()[0], HasSubstr("VxZoneSelection::set_online"));
        EXPECT_THAT(out->errors()[0], HasSubstr("TextureRect"));
        EXPECT_THAT(out->errors()[0], HasSubstr("%Offline"));
        // The indicator before it was written; the button after it was not.
        EXPECT_TRUE(shown(*row, "%Online"));
        EXPECT_EQ(join(*row).get_text(), "Offline");
        // Still disabled from the earlier offline call, although the Online indicator already
        // shows.
        EXPECT_TRUE(join(*row).is_disabled());
        row->free();
    }
}

TEST_F(ZoneSelectionTest, RowWithoutJoinButtonReportsItsReadyAndCarriesOn) {
    engine::Node* row = instance(kRowScene);
    ASSERT_NE(row, nullptr);
    // Removed before the row enters the tree, so that ready is the step that misses it.
    row->get_node_or_null("%JoinButton")->free();
    root()->add_child(row);
    // Unlike the selectors, which pass over a missing button without an error, the row reports
    // this one, naming _ready and the expected type.
    ASSERT_EQ(out->errors().size(), 1u);
    EXPECT_THAT(out->errors()[0], HasSubstr("VxZoneSelection::_ready"));
    EXPECT_THAT(out->errors()[0], HasSubstr("Button"));
    frame();
    // The setters that do not need the button still work.
    row->call("set_zone_number", std::int64_t{3});
    EXPECT_EQ(label(*row, "%ZoneName").get_text(), "Zone   3");
}

}  // namespace
}  // namespace menutest
