/*
 * Checks the text the online player list builds from its entries. Entries go in as dictionaries
 * keyed by player name, and nothing shows until refresh_display rebuilds the whole text: a count,
 * one block for each player in insertion order and a closing newline. Each test starts with an
 * empty list inside the tree. A refresh that meets a bad entry, or runs outside the tree, leaves
 * the old text standing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/variant/dictionary.hpp"
#include "extension/ui/online_players.hpp"
#include "tests/extension/ui/hud/hud_fixture.hpp"

namespace vxtest {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using engine::Dictionary;
using vx::VxOnlinePlayers;

// All values are integers; tests damage one key of such an entry to get a bad one.
Dictionary entry(std::int64_t team, std::int64_t score, std::int64_t bounty, std::int64_t kills,
                 std::int64_t deaths) {
    Dictionary d;
    d.set("team", team);
    d.set("score", score);
    d.set("bounty", bounty);
    d.set("kills", kills);
    d.set("deaths", deaths);
    return d;
}

// Takes values as they are shown, so a score here is already in display units. The count line and
// the closing newline of the full text are left to the caller.
std::string block(const std::string& name, const std::string& team, const std::string& score,
                  const std::string& bounty, const std::string& kills, const std::string& deaths) {
    return name + " T: " + team + "\n SCORE: " + score + " BTY: " + bounty + "\n K: " + kills +
           ". D: " + deaths + "\n\n";
}

class OnlinePlayersTest : public HudTest {
  protected:
    VxOnlinePlayers* list = nullptr;
    void SetUp() override {
        // Must come first, as it registers the extension classes and sets the mount before the
        // list is made.
        HudTest::SetUp();
        list = add<VxOnlinePlayers>("OnlinePlayers");
    }
};

TEST_F(OnlinePlayersTest, EmptyListAndTheAnnExample) {
    // Two newlines end the count line and one closes the text, which makes three when no block
    // stands between them.
    EXPECT_EQ(list->get_text(), "Online System Players: 0\n\n\n");
    list->call("update_or_insert_player", "Ann", entry(1, 250, 40, 2, 1));
    EXPECT_EQ(list->get_text(), "Online System Players: 0\n\n\n");  // no refresh yet
    list->call("refresh_display");
    EXPECT_EQ(list->get_text(), "Online System Players: 1\n\nAnn T: 1\n SCORE: 5 BTY: 40\n K: 2. D: 1\n\n\n");
}

TEST_F(OnlinePlayersTest, ScoresInDisplayUnits) {
    // A shown unit is 50 stored points, cut towards zero: 49 gives 0 and -75 gives -1, where
    // rounding down would give -2. The lowest 64-bit value checks that the division keeps its full
    // width.
    const struct {
        std::int64_t stored;
        const char* shown;
    } cases[] = {{49, "0"}, {50, "1"}, {-75, "-1"}, {-100, "-2"}, {INT64_MIN, "-184467440737095516"}};
    for (const auto& c : cases) {
        list->call("clear");
        list->call("update_or_insert_player", "P", entry(0, c.stored, 0, 0, 0));
        list->call("refresh_display");
        EXPECT_THAT(list->get_text(), HasSubstr(std::string(" SCORE: ") + c.shown + " BTY"))
            << c.stored;
    }
}

TEST_F(OnlinePlayersTest, OrderOfEntries) {
    list->call("update_or_insert_player", "Ann", entry(1, 0, 0, 0, 0));
    list->call("update_or_insert_player", "Bob", entry(2, 0, 0, 0, 0));
    list->call("update_or_insert_player", "Cy", entry(3, 0, 0, 0, 0));
    list->call("update_or_insert_player", "Ann", entry(9, 0, 0, 0, 0));  // keeps its place
    list->call("refresh_display");
    EXPECT_EQ(list->get_text(), "Online System Players: 3\n\n" + block("Ann", "9", "0", "0", "0", "0") +
                                    block("Bob", "2", "0", "0", "0", "0") +
                                    block("Cy", "3", "0", "0", "0", "0") + "\n");
    list->call("remove_player", "Ann");
    // Removing an unknown name leaves the other entries as they are.
    list->call("remove_player", "Nobody");
    list->call("update_or_insert_player", "Ann", entry(1, 0, 0, 0, 0));  // now last
    list->call("refresh_display");
    EXPECT_EQ(list->get_text(), "Online System Players: 3\n\n" + block("Bob", "2", "0", "0", "0", "0") +
                                    block("Cy", "3", "0", "0", "0", "0") +
                                    block("Ann", "1", "0", "0", "0", "0") + "\n");
}

TEST_F(OnlinePlayersTest, EntriesAreHeldByReference) {
    Dictionary ann = entry(1, 100, 0, 0, 0);
    list->call("update_or_insert_player", "Ann", ann);
    // Changed after the insert, yet the refresh shows 7: the list shares the caller's dictionary
    // and does not copy it.
    ann.set("kills", 7);
    list->call("refresh_display");
    EXPECT_THAT(list->get_text(), HasSubstr(" K: 7. D: 0"));
}

TEST_F(OnlinePlayersTest, ClearByNameEmptiesTheEntriesNotTheLabel) {
    list->call("update_or_insert_player", "Ann", entry(1, 0, 0, 0, 0));
    list->call("refresh_display");
    const std::string shown = list->get_text();
    list->call("clear");
    EXPECT_EQ(list->get_text(), shown);
    EXPECT_EQ(list->player_entries().size(), 0u);
    list->call("refresh_display");
    EXPECT_EQ(list->get_text(), "Online System Players: 0\n\n\n");
}

TEST_F(OnlinePlayersTest, BadEntriesKeepTheOldText) {
    list->call("update_or_insert_player", "Ann", entry(1, 0, 0, 0, 0));
    list->call("refresh_display");
    const std::string shown = list->get_text();

    Dictionary no_kills = entry(1, 0, 0, 0, 0);
    no_kills.erase("kills");
    Dictionary float_score = entry(1, 0, 0, 0, 0);
    // A whole number held as a float is still the wrong type for a score.
    float_score.set("score", 5.0);
    for (const Dictionary& bad : {no_kills, float_score}) {
        out->clear();
        list->call("clear");
        // A good entry goes ahead of the bad one, so the failure comes after a valid player. The
        // old text must survive whole, and both entries stay stored.
        list->call("update_or_insert_player", "Ann", entry(1, 0, 0, 0, 0));
        list->call("update_or_insert_player", "Zed", bad);
        list->call("refresh_display");
        EXPECT_EQ(list->get_text(), shown);
        EXPECT_EQ(out->errors().size(), 1u);
        EXPECT_EQ(list->player_entries().size(), 2u);
    }
}

TEST_F(OnlinePlayersTest, NamesAreEscapedAndOutsideTheTreeNothingChanges) {
    list->call("update_or_insert_player", "[img]x.png[/img]", entry(1, 0, 0, 0, 0));
    list->call("refresh_display");
    // Each opening bracket is replaced, which is enough to keep a name from acting as a markup
    // tag.
    EXPECT_THAT(list->get_text(), HasSubstr("[lb]img]x.png[lb]/img] T: 1"));

    auto* outside = engine::make_object<VxOnlinePlayers>();
    outside->set_text("before");
    outside->call("update_or_insert_player", "Ann", entry(1, 0, 0, 0, 0));
    outside->call("refresh_display");
    EXPECT_EQ(outside->get_text(), "before");
    outside->free();
}

}  // namespace
}  // namespace vxtest
