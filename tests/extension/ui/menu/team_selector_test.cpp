// The team selector: the toggle, the order and colours of its label writes,
// the whole-number health figures (saturating, NaN 0), and what it does off
// the tree or with labels missing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/object/class_db.hpp"
#include "extension/ui/team_selector.hpp"
#include "tests/extension/ui/menu/menu_test_support.hpp"

namespace menutest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vx::VxTeamSelector;

constexpr const char* kSelectorScene = "res://scenes/ui/controls/team_selector.tscn";

// A Label that logs every text and colour written to it, to check the order
// of the selector's writes across its labels.
class LoggingLabel : public engine::Label {
    VX_CLASS(LoggingLabel, engine::Label)

  public:
    // One list shared by the instances of this class, which is what makes the order of writes
    // across different labels visible. It outlives a single test, so it has to be cleared before
    // the writes of interest.
    static std::vector<std::string>& log() {
        static std::vector<std::string> entries;
        return entries;
    }
    // Sees property writes before the label does. A write of the font colour override adds an
    // entry, and each write is then handed on to Label, so the label behaves as usual.
    std::optional<bool> _set(const engine::StringName& property, const engine::Variant& value) override {
        if (property.str() == "theme_override_colors/font_color") {
            const engine::Color* c = value.get_if<engine::Color>();
            // Sorts the colour by its red and green parts: full green with no red is "green", the
            // reverse is "red", and any other colour is "white". A value that is not a Color is
            // logged as "?".
            log().push_back(get_name().str() + " colour " +
                            (c ? (c->g == 1.0f && c->r == 0.0f ? "green" : c->r == 1.0f && c->g == 0.0f ? "red" : "white") : "?"));
        }
        return engine::Label::_set(property, value);
    }
    static void _bind_methods(engine::ClassBuilder<LoggingLabel>&) {}
};

class TeamSelectorTest : public MenuTest {
  protected:
    // The path must lead to an existing Label, since the result is a reference; tests that remove
    // a label must not ask for it here.
    engine::Label& label(engine::Node& selector, const char* path) {
        return *selector.get_node_as<engine::Label>(path);
    }
    // Text and colour of the four labels, Alpha's pair first.
    void expect_labels(engine::Node& selector, const char* alpha, const char* beta,
                       engine::Color alpha_colour, engine::Color beta_colour) {
        EXPECT_EQ(label(selector, "%AlphaTeam").get_text(), alpha);
        EXPECT_EQ(label(selector, "%BetaTeam").get_text(), beta);
        // The name and the health figure of a team share one colour, so both are compared with the
        // same value.
        EXPECT_EQ(font_color(label(selector, "%AlphaTeam")), engine::Variant(alpha_colour));
        EXPECT_EQ(font_color(label(selector, "%AlphaHealth")), engine::Variant(alpha_colour));
        EXPECT_EQ(font_color(label(selector, "%BetaTeam")), engine::Variant(beta_colour));
        EXPECT_EQ(font_color(label(selector, "%BetaHealth")), engine::Variant(beta_colour));
    }
};

// The selector starts with team 0, no team chosen, and both sides in the neutral colour. The first
// press picks team 1, and further presses alternate between 2 and 1 without returning to 0.
TEST_F(TeamSelectorTest, PressesAlternateAlphaAndBeta) {
    engine::Node* selector = add_scene(kSelectorScene);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->call("get_team"), engine::Variant(0));
    const auto white = VxTeamSelector::kNoTeamColor;
    const auto green = VxTeamSelector::kSelectedColor;
    const auto red = VxTeamSelector::kOtherColor;
    expect_labels(*selector, "Alpha", "Beta", white, white);
    frame();
    // Measured once, after the frame that lays the scene out, and reused for the three clicks.
    const engine::Vector2 button = centre(*selector->get_node_as<engine::Button>("%ChangeTeam"));
    struct Press {
        std::int64_t team;
        const char* alpha;
        const char* beta;
        engine::Color alpha_colour, beta_colour;
    };
    // The chosen team has "> " before its name and the selected colour, and the other side gets
    // the opposite colour. The third press repeats the first, which shows that the marker and the
    // colours are also taken back.
    for (const Press& p : {Press{1, "> Alpha", "Beta", green, red}, Press{2, "Alpha", "> Beta", red, green},
                           Press{1, "> Alpha", "Beta", green, red}}) {
        SCOPED_TRACE(p.team);
        input->click(button);
        EXPECT_EQ(selector->call("get_team"), engine::Variant(p.team));
        expect_labels(*selector, p.alpha, p.beta, p.alpha_colour, p.beta_colour);
    }
}

// Health is shown as a 32-bit whole number. Fractions are cut towards zero, so 75.9 gives 75 and
// -3.2 gives -3; larger magnitudes stop at the limits, and NaN becomes 0.
TEST_F(TeamSelectorTest, HealthFiguresAreSaturatedWholeNumbers) {
    engine::Node* selector = add_scene(kSelectorScene);
    ASSERT_NE(selector, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    // Includes both exact limits, which must come through unchanged, and values far outside them,
    // which must not wrap round. -0.9 must read "0" without a minus sign.
    const Case cases[] = {{75.9, "75"},         {-3.2, "-3"},          {nan, "0"},
                          {1e12, "2147483647"}, {-1e12, "-2147483648"}, {inf, "2147483647"},
                          {-inf, "-2147483648"}, {1e300, "2147483647"}, {2147483647.0, "2147483647"},
                          {-2147483648.0, "-2147483648"}, {-0.9, "0"},   {12345.0, "12345"}};
    for (const Case& c : cases) {
        // Beta receives the negated value, so mixing up the two arguments would show in Alpha's
        // figure for the non-zero numbers.
        selector->call("update_health", c.value, -c.value);
        EXPECT_EQ(label(*selector, "%AlphaHealth").get_text(), c.text) << c.value;
    }
    // Beta's figure is the same rule: -(-3.2) etc.
    selector->call("update_health", 0.0, -1e12);
    // Alpha was given 0.0 in the same call, so this figure can only come from the second argument.
    EXPECT_EQ(label(*selector, "%BetaHealth").get_text(), "-2147483648");
    EXPECT_THAT(out->errors(), IsEmpty());
}

// Builds the selector by hand with logging labels in place of the scene's own, because the final
// colours alone cannot reveal the order in which they were written.
TEST_F(TeamSelectorTest, SelectedTeamIsWrittenFirst) {
    static std::once_flag once;
    // The class has to be known to the engine before the first label is made, and registered once
    // per process even if the test is repeated.
    std::call_once(once, [] { engine::ClassDB::register_class<LoggingLabel>(); });
    auto* selector = engine::make_object<VxTeamSelector>();
    for (const char* name : {"AlphaTeam", "AlphaHealth", "BetaTeam", "BetaHealth"}) {
        auto* l = engine::make_object<LoggingLabel>();
        l->set_name(name);
        selector->add_child(l);
        // The selector finds its labels by "%Name". That lookup needs the selector as owner and
        // the unique-name flag set, as the saved scene would provide them.
        l->set_owner(selector);
        l->set_unique_name_in_owner(true);
    }
    root()->add_child(selector);
    // Entering the tree already wrote the neutral colours; they are dropped so that the log holds
    // the two toggles alone.
    LoggingLabel::log().clear();
    selector->_change_team();  // Beta is not selected: Alpha first
    selector->_change_team();  // Beta first
    // Each toggle writes four colours: name and health of the selected team, then name and health
    // of the other. The first toggle selects Alpha, the second Beta, so the order of the pairs
    // flips.
    EXPECT_THAT(LoggingLabel::log(),
                ElementsAre("AlphaTeam colour green", "AlphaHealth colour green", "BetaTeam colour red",
                            "BetaHealth colour red", "BetaTeam colour green", "BetaHealth colour green",
                            "AlphaTeam colour red", "AlphaHealth colour red"));
}

// Outside the tree the toggle still moves the team from 0 to 1, but neither it, update_health nor
// update_display touches a label.
TEST_F(TeamSelectorTest, OffTheTreeOnlyTheTeamChanges) {
    engine::Node* selector = instance(kSelectorScene);
    ASSERT_NE(selector, nullptr);
    // A marker text that no health figure could produce, so any write to the label would be
    // noticed.
    label(*selector, "%AlphaHealth").set_text("scene");
    selector->call("_change_team");
    selector->call("update_health", 50.0, 60.0);
    selector->call("update_display");
    EXPECT_EQ(selector->call("get_team"), engine::Variant(1));
    EXPECT_EQ(label(*selector, "%AlphaTeam").get_text(), "Alpha");
    EXPECT_EQ(label(*selector, "%AlphaHealth").get_text(), "scene");
    // Nil means that no colour override has been set, not even the neutral one.
    EXPECT_TRUE(font_color(label(*selector, "%AlphaTeam")).is_nil());
    // In the tree the labels catch up.
    root()->add_child(selector);
    // Ready draws the team chosen earlier instead of starting again from no team.
    expect_labels(*selector, "> Alpha", "Beta", VxTeamSelector::kSelectedColor,
                  VxTeamSelector::kOtherColor);
}

TEST_F(TeamSelectorTest, MissingNodesAreSkippedSilently) {
    engine::Node* selector = instance(kSelectorScene);
    ASSERT_NE(selector, nullptr);
    // Both nodes go before the selector enters the tree, so ready has to cope without the button
    // and without one of the four labels.
    selector->get_node_or_null("%ChangeTeam")->free();
    selector->get_node_or_null("%BetaHealth")->free();
    root()->add_child(selector);
    // Ready still writes the labels; a script still toggles.
    EXPECT_EQ(label(*selector, "%AlphaTeam").get_text(), "Alpha");
    EXPECT_EQ(label(*selector, "%BetaTeam").get_text(), "Beta");
    EXPECT_EQ(font_color(label(*selector, "%BetaTeam")), engine::Variant(VxTeamSelector::kNoTeamColor));
    // With the button gone the toggle is called by name, the way a script would do it.
    selector->call("_change_team");
    EXPECT_EQ(label(*selector, "%AlphaTeam").get_text(), "> Alpha");
    // The figure for Beta has no label to go to, and Alpha's must still be written.
    selector->call("update_health", 75.9, 10.0);
    EXPECT_EQ(label(*selector, "%AlphaHealth").get_text(), "75");
    EXPECT_THAT(out->errors(), IsEmpty());
    EXPECT_THAT(out->prints(), IsEmpty());
}

}  // namespace
}  // namespace menutest
