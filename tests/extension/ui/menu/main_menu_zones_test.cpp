// The main menu's zone list: rebuilding it from the owner's array (rows and
// separators after the frame's frees), defaults of missing keys, entries
// that are skipped or stop the call, and the Join of a row.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/button.hpp"
#include "engine/gui/h_separator.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/dictionary.hpp"
#include "extension/ui/zone_selection.hpp"
#include "tests/extension/ui/menu/main_menu_test_support.hpp"

namespace menutest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Makes a complete, well-typed entry; tests then overwrite or leave out single keys to reach one
// edge case at a time.
engine::Dictionary zone(std::int64_t number, std::int64_t players, std::int64_t max, bool online) {
    engine::Dictionary d;
    d.set("zone_number", number);
    // The rows do not show this text: they write the number padded to three places, so zone 7
    // reads "Zone   7" and not "Zone 7".
    d.set("zone_name", engine::String("Zone ") + std::to_string(number));
    d.set("player_count", players);
    d.set("max_players", max);
    d.set("is_online", online);
    return d;
}

// Takes Variants and not dictionaries, so that a test can put a number or a string among the
// zones.
engine::Array array_of(std::initializer_list<engine::Variant> items) {
    engine::Array a;
    for (const engine::Variant& v : items) a.push_back(v);
    return a;
}

// Reads the list back as the kinds and texts of its children. With n valid zones the rows sit at
// the even indices and the separators at the odd ones.
class MainMenuZonesTest : public MainMenuTest {
  protected:
    engine::VBoxContainer& list() { return *menu->get_node_as<engine::VBoxContainer>("%ZoneList"); }
    // "row" or "sep" per child of the list, after the frame's frees ran.
    std::vector<std::string> kinds() {
        // Steps the tree, so rows queued for deletion are gone afterwards. A test that wants to
        // see the old rows has to look before it calls this.
        frame();
        std::vector<std::string> out_kinds;
        for (std::int64_t i = 0; i < list().get_child_count(); ++i) {
            engine::Node* child = list().get_child(i);
            out_kinds.push_back(dynamic_cast<vx::VxZoneSelection*>(child)   ? "row"
                                : dynamic_cast<engine::HSeparator*>(child) ? "sep"
                                                                           : "other");
        }
        return out_kinds;
    }
    engine::Node& row(std::int64_t index) { return *list().get_child(index); }
    std::string text(engine::Node& r, const char* unique) {
        return r.get_node_as<engine::Label>(unique)->get_text();
    }
};

// A separator stands between each two neighbouring entries, even when one of them gives no row. An
// entry that is not a dictionary loses just its row, without an error: zone, 5, zone gives row,
// sep, sep, row.
TEST_F(MainMenuZonesTest, RowsAndSeparatorsInArrayOrder) {
    struct Case {
        const char* what;
        engine::Array zones;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        {"three zones", array_of({zone(1, 5, 100, true), zone(2, 0, 50, false), zone(3, 12, 50, true)}),
         {"row", "sep", "row", "sep", "row"}},
        {"a number between", array_of({zone(1, 5, 100, true), 5, zone(3, 0, 10, true)}),
         {"row", "sep", "sep", "row"}},
        {"not a dictionary first", array_of({engine::String("x"), zone(9, 1, 2, true)}), {"sep", "row"}},
        {"one zone", array_of({zone(200, 3, 100, true)}), {"row"}},
        {"empty", engine::Array(), {}},
    };
    // The cases share one menu, so each call also has to clear what the case before it left; the
    // empty array comes last and must leave nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menu->call("set_zones", c.zones);
        EXPECT_THAT(kinds(), ElementsAreArray(c.kinds));
    }
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(MainMenuZonesTest, OldRowsStayUntilTheFrameFreesThem) {
    menu->call("set_zones", array_of({zone(1, 0, 10, true), zone(2, 0, 10, true)}));
    frame();
    ASSERT_EQ(list().get_child_count(), 3);
    menu->call("set_zones", array_of({zone(7, 0, 10, true)}));
    // The three old children (row, sep, row) are still in the list, ahead of the one new row. Only
    // the next frame brings the count down to 1.
    EXPECT_EQ(list().get_child_count(), 4);
    for (std::int64_t i = 0; i < 3; ++i) EXPECT_TRUE(row(i).is_queued_for_deletion());
    EXPECT_THAT(kinds(), ElementsAre("row"));
    EXPECT_EQ(text(row(0), "%ZoneName"), "Zone   7");
}

TEST_F(MainMenuZonesTest, RowTextsAndDefaultsOfMissingKeys) {
    // With no keys at all the row falls back to zone 0, 0 players of 100, and offline.
    engine::Dictionary bare;
    engine::Dictionary no_max;
    no_max.set("zone_number", 42);
    no_max.set("player_count", 7);
    no_max.set("is_online", true);
    // Neither the long name with markup and control characters nor the unknown key may change the
    // row: its title still comes from the zone number.
    engine::Dictionary hostile = zone(5, 1000, 5, true);
    hostile.set("zone_name", engine::String("[color=red]\x01\n") + std::string(5000, 'Z'));
    hostile.set("extra", engine::Array());
    menu->call("set_zones", array_of({bare, no_max, hostile}));
    ASSERT_THAT(kinds(), ElementsAre("row", "sep", "row", "sep", "row"));
    struct Expect {
        std::int64_t index;
        const char *name, *players, *join;
        bool disabled;
    };
    // Numbers are padded to three places but not cut, so 1000 keeps its four digits. A count above
    // the maximum does not disable Join; only being offline does.
    for (const Expect& e : {Expect{0, "Zone   0", "  0 / 100", "Offline", true},
                            Expect{2, "Zone  42", "  7 / 100", "Join", false},
                            Expect{4, "Zone   5", "1000 /   5", "Join", false}}) {
        SCOPED_TRACE(e.index);
        engine::Node& r = row(e.index);
        EXPECT_EQ(text(r, "%ZoneName"), e.name);
        EXPECT_EQ(text(r, "%NumPlayers"), e.players);
        EXPECT_EQ(r.get_node_as<engine::Button>("%JoinButton")->get_text(), e.join);
        EXPECT_EQ(r.get_node_as<engine::Button>("%JoinButton")->is_disabled(), e.disabled);
    }
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(MainMenuZonesTest, JoinOfARowAsksForItsZone) {
    // Join is pressed by a mouse click at its place on the screen, so the log-in result is given
    // first and a frame lays the new rows out before their centres are read.
    menu->call("show_login_result", true, engine::String());
    menu->call("set_zones", array_of({zone(3, 1, 10, true), zone(7, 2, 10, true), zone(8, 0, 10, false)}));
    frame();
    clear_plays();
    // Child 2 is the second zone, number 7, because child 1 is the separator.
    input->click(centre(*row(2).get_node_as<engine::Control>("%JoinButton")));
    ASSERT_EQ(joins->count(), 1u);
    EXPECT_THAT(joins->calls[0], ElementsAre(engine::Variant(std::int64_t{7})));
    EXPECT_THAT(plays(), ElementsAre("SFX_Press"));
    // The offline row's button is disabled.
    input->click(centre(*row(4).get_node_as<engine::Control>("%JoinButton")));
    EXPECT_EQ(joins->count(), 1u);
}

// A value of the wrong type ends the whole call with one error that names the method and the key.
// What was built before it stays: the first row and the separator, but neither the bad entry nor
// zone 3.
TEST_F(MainMenuZonesTest, WrongTypedValueStopsAtItsEntryAndEarlierRowsStay) {
    engine::Dictionary bad = zone(2, 0, 10, true);
    bad.set("player_count", engine::String("many"));
    menu->call("set_zones", array_of({zone(1, 0, 10, true), bad, zone(3, 0, 10, true)}));
    ASSERT_EQ(out->errors().size(), 1u);
    EXPECT_THAT(out->errors()[0], HasSubstr("VxMainMenu::set_zones"));
    EXPECT_THAT(out->errors()[0], HasSubstr("player_count"));
    EXPECT_THAT(kinds(), ElementsAre("row", "sep"));

    out->clear();
    engine::Dictionary bad_flag = zone(4, 0, 10, true);
    // An integer 1 is not taken as true; the flag must be a real bool.
    bad_flag.set("is_online", 1);
    menu->call("set_zones", array_of({bad_flag}));
    ASSERT_EQ(out->errors().size(), 1u);
    EXPECT_THAT(out->errors()[0], HasSubstr("is_online"));
    // The old row and separator are gone too, so the list is cleared even when the very first
    // entry fails.
    EXPECT_THAT(kinds(), IsEmpty());
}

// Here the type is right but the size is not: 1 << 33 is 8589934592, above the 32-bit maximum of
// 2147483647. Unlike a wrong type, this costs one setter call and the loop goes on to the next
// zones.
TEST_F(MainMenuZonesTest, CountOutsideThe32BitRangeFailsOnlyThatSetter) {
    menu->call("set_zones", array_of({zone(1, std::int64_t{1} << 33, 10, true), zone(2, 3, 10, true),
                                      zone(std::int64_t{-1} << 40, 0, 10, true)}));
    // The binder refuses the two calls; every row is still built.
    EXPECT_EQ(out->errors().size(), 2u);
    ASSERT_THAT(kinds(), ElementsAre("row", "sep", "row", "sep", "row"));
    EXPECT_EQ(text(row(2), "%NumPlayers"), "  3 /  10");
    EXPECT_EQ(row(0).get_node_as<engine::Button>("%JoinButton")->get_text(), "Join");
    // The refused zone number is still bound to the Join of its row.
    frame();
    menu->call("show_login_result", true, engine::String());
    frame();
    input->click(centre(*row(4).get_node_as<engine::Control>("%JoinButton")));
    // The signal carries the full 64-bit number, -1099511627776, although the row's own setter
    // refused it.
    EXPECT_THAT(joins->calls, ElementsAre(ElementsAre(engine::Variant(std::int64_t{-1} << 40))));
}

}  // namespace
}  // namespace menutest
