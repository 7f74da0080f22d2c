// GUI input routing: which control a mouse event hits, how STOP, PASS and
// IGNORE hand it on, the hold of a pressed control, hover, focus by click,
// and keys going to the focused control before _unhandled_input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/variant/callable.hpp"
#include "tests/engine/gui/input_probes.hpp"
#include "tests/support/gui/gui_test.hpp"

namespace enginetest::gui {
namespace {

using engine::Control;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test starts with the probe classes registered, an empty log and one node that records what
// no control kept.
class InputRoutingTest : public vxtest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        register_input_probes();
        gui_log().clear();
        unhandled = add<UnhandledProbe>("Unhandled");
    }

    // The position is relative to the parent: a probe at (10,10) inside one at (100,100) starts at
    // (110,110) on screen.
    InputProbe* probe(const std::string& name, Vector2 position, Vector2 size,
                      engine::Node* parent = nullptr) {
        auto* control = add<InputProbe>(name, parent);
        control->set_position(position);
        control->set_size(size);
        return control;
    }

    // Asks the viewport directly and sends no event, so the answer does not depend on hover, holds
    // or the log. "-" stands for no control.
    std::string hit(Vector2 at) const {
        const Control* control = root()->gui_find_control(at);
        return control ? control->get_name().str() : "-";
    }

    UnhandledProbe* unhandled = nullptr;
};

// One scene serves all the points. Its rectangles overlap on purpose, so each point separates one
// rule from the others.
TEST_F(InputRoutingTest, HitsFollowLayersThenReverseTreeOrderNeverZIndex) {
    auto* back = probe("Back", {0, 0}, {400, 400});
    probe("Inner", {10, 10}, {100, 100}, back);
    auto* front = probe("Front", {50, 50}, {100, 100});
    front->set_z_index(-100);  // drawn below Back, still hit first
    auto* hidden = probe("Hidden", {200, 200}, {50, 50});
    hidden->hide();
    auto* ignored = probe("Ignored", {300, 0}, {50, 50});
    ignored->set_mouse_filter(Control::MOUSE_FILTER_IGNORE);

    auto* top_layer = add<engine::CanvasLayer>("Top");
    top_layer->set_layer(2);
    probe("Overlay", {0, 0}, {30, 30}, top_layer);
    auto* low_layer = add<engine::CanvasLayer>("Low");
    low_layer->set_layer(-1);
    // Under ends at x 500, left of Clipper and Open, so it cannot catch the points meant to miss
    // them.
    probe("Under", {0, 0}, {500, 600}, low_layer);

    auto* clipper = probe("Clipper", {500, 0}, {100, 100});
    clipper->set_clip_contents(true);
    // Clipped spans x 550 to 750 on screen, but Clipper ends at 600. So (560,60) hits it and
    // (650,60) hits nothing.
    probe("Clipped", {50, 50}, {200, 200}, clipper);
    auto* open = probe("Open", {800, 0}, {100, 100});
    // Same shape without clipping: Spill spans (850,50) to (1050,250), so (950,120) hits it
    // although Open ends at (900,100).
    probe("Spill", {50, 50}, {200, 200}, open);

    // For example, (60,60) lies in Back, Inner and Front, and Front wins as the later sibling
    // despite its z-index of -100. (5,5) lies in Back, Overlay and Under, and layer 2 wins.
    // (450,450) is past Back's edge at 400, which leaves Under on layer -1.
    const struct {
        Vector2 at;
        const char* expected;
    } cases[] = {
        {{40, 40}, "Inner"},    // a child over its parent
        {{60, 60}, "Front"},    // a later sibling over an earlier one, whatever the z-index
        {{300, 300}, "Back"},   // the parent where no child is
        {{210, 210}, "Back"},   // a hidden control is not hit
        {{310, 10}, "Back"},    // IGNORE is never a target
        {{5, 5}, "Overlay"},    // a higher canvas layer first
        {{450, 450}, "Under"},  // a lower layer where layer 0 has nothing
        {{560, 60}, "Clipped"},
        {{650, 60}, "-"},       // outside the clipping parent
        {{950, 120}, "Spill"},  // no clipping: the child reaches past its parent
        {{1200, 700}, "-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hit(c.at), c.expected) << "at (" << c.at.x << ", " << c.at.y << ")";
    }
}

// Each row builds a fresh parent and child, sends a motion and a press at a point inside both, and
// compares who received them. Only the row where both filters are PASS lets the event out to
// _unhandled_input.
TEST_F(InputRoutingTest, StopKeepsTheEventPassHandsItToTheParent) {
    const struct {
        Control::MouseFilter child_filter;
        bool child_accepts;
        Control::MouseFilter parent_filter;
        std::vector<std::string> receivers;
        bool reaches_unhandled;
    } cases[] = {
        {Control::MOUSE_FILTER_STOP, false, Control::MOUSE_FILTER_STOP, {"Child"}, false},
        {Control::MOUSE_FILTER_PASS, false, Control::MOUSE_FILTER_STOP, {"Child", "Parent"}, false},
        {Control::MOUSE_FILTER_PASS, true, Control::MOUSE_FILTER_STOP, {"Child"}, false},
        {Control::MOUSE_FILTER_PASS, false, Control::MOUSE_FILTER_PASS, {"Child", "Parent"}, true},
        {Control::MOUSE_FILTER_IGNORE, false, Control::MOUSE_FILTER_STOP, {"Parent"}, false},
    };
    for (const auto& c : cases) {
        auto* parent = probe("Parent", {100, 100}, {100, 100});
        auto* child = probe("Child", {10, 10}, {20, 20}, parent);
        parent->set_mouse_filter(c.parent_filter);
        child->set_mouse_filter(c.child_filter);
        child->accept = c.child_accepts;
        // Drops what the previous row and the building of this one may have logged.
        gui_log().clear();

        input->hover({115, 115});
        const bool motion_unhandled = !gui_logged("unhandled:").empty();
        // The motion's entries must go before the press, or an unhandled motion would be counted
        // as an unhandled press.
        gui_log().clear();
        input->press({115, 115});
        std::vector<std::string> receivers;
        for (const std::string& entry : gui_logged("gui:")) {
            // Keeps the name up to the first space: "Child press 1 (15,15)" becomes "Child". This
            // needs probe names without spaces.
            receivers.push_back(entry.substr(0, entry.find(' ')));
        }
        EXPECT_EQ(motion_unhandled, c.reaches_unhandled) << "motion routes like the press";
        EXPECT_EQ(receivers, c.receivers) << "child filter " << c.child_filter;
        EXPECT_EQ(!gui_logged("unhandled:").empty(), c.reaches_unhandled)
            << "child filter " << c.child_filter << ", parent filter " << c.parent_filter;
        // Ends the hold before the pair is freed, so the next row starts with no button down and
        // nothing left at this place.
        input->release();
        parent->free();
    }
}

// The screen point (115,115) is (15,15) in Parent, which starts at (100,100), and (5,5) in Child,
// a further (10,10) in. Child passes the event on, so one motion and one press give two entries
// each, child first.
TEST_F(InputRoutingTest, EachReceiverGetsTheEventInItsOwnCoordinates) {
    auto* parent = probe("Parent", {100, 100}, {100, 100});
    parent->set_mouse_filter(Control::MOUSE_FILTER_PASS);
    auto* child = probe("Child", {10, 10}, {20, 20}, parent);
    child->set_mouse_filter(Control::MOUSE_FILTER_PASS);
    input->hover({115, 115});
    input->press({115, 115});
    EXPECT_THAT(gui_logged("gui:"), ElementsAre("Child motion (5,5)", "Parent motion (15,15)",
                                                "Child press 1 (5,5)", "Parent press 1 (15,15)"));
}

// The hold belongs to the control, not to the button that began it: a second button joins it, and
// it ends only when the last one goes up. Here the left button goes up first and the right one
// keeps A holding.
TEST_F(InputRoutingTest, ThePressedControlHoldsTheMouseUntilEveryButtonIsUp) {
    probe("A", {100, 100}, {100, 100});
    probe("B", {300, 100}, {100, 100});
    input->hover({150, 150});
    // Drops the hover motion, so the list below starts with the press.
    gui_log().clear();
    input->press({150, 150});
    input->move({350, 150});
    input->press({350, 150}, engine::MOUSE_BUTTON_RIGHT);  // joins the hold, stays with A
    input->release();
    input->move({360, 150});  // the right button still holds
    input->release(engine::MOUSE_BUTTON_RIGHT);
    input->move({350, 160});  // free again: B under the mouse takes it
    // A starts at x 100 and is 100 wide, so x 350 arrives as 250, outside its own rectangle. Once
    // free, (350,160) reaches B, which starts at (300,100), as (50,60).
    EXPECT_THAT(gui_logged("gui:"),
                ElementsAre("A press 1 (50,50)", "A motion (250,50)", "A press 2 (250,50)",
                            "A release 1 (250,50)", "A motion (260,50)", "A release 2 (260,50)",
                            "B motion (50,60)"));
}

// Hover and the hold are separate: A keeps receiving the events while the enter and exit signals
// still tell where the pointer is. The last move, to (600,600), is over neither control and gives
// the final exit.
TEST_F(InputRoutingTest, HoverFollowsThePointerDuringAHold) {
    probe("A", {100, 100}, {100, 100});
    probe("B", {300, 100}, {100, 100});
    input->hover({150, 150});
    input->press({150, 150});
    input->move({350, 150});
    input->move({150, 150});
    input->release();
    input->move({600, 600});
    std::vector<std::string> hover;
    // Walks the whole log because two prefixes are wanted in their common order; two gui_logged
    // calls would lose how enters and exits interleave.
    for (const std::string& entry : gui_log()) {
        if (entry.starts_with("enter:") || entry.starts_with("exit:")) hover.push_back(entry);
    }
    EXPECT_THAT(hover, ElementsAre("enter:A", "exit:A", "enter:B", "exit:B", "enter:A", "exit:A"));
}

// Child covers 110 to 130 on both axes, so (150,150) is over Parent alone and (115,115) over both.
// Since Child passes, going in and out of it must log no exit or second enter for Parent.
TEST_F(InputRoutingTest, HoverCoversThePassingParentsToo) {
    auto* parent = probe("Parent", {100, 100}, {200, 200});
    auto* child = probe("Child", {10, 10}, {20, 20}, parent);
    child->set_mouse_filter(Control::MOUSE_FILTER_PASS);
    input->hover({150, 150});
    input->hover({115, 115});  // into the passing child: the parent stays hovered
    input->hover({150, 150});
    std::vector<std::string> hover;
    for (const std::string& entry : gui_log()) {
        if (entry.starts_with("enter:") || entry.starts_with("exit:")) hover.push_back(entry);
    }
    EXPECT_THAT(hover, ElementsAre("enter:Parent", "enter:Child", "exit:Child"));
    EXPECT_EQ(root()->gui_get_hovered_control(), parent);
}

TEST_F(InputRoutingTest, RightButtonAndWheelReachGuiInputButOnlyTheLeftFocuses) {
    auto* a = probe("A", {0, 0}, {100, 100});
    // A can take focus from here on, so a missing focus below is down to the button used, not to
    // the control.
    a->set_focus_mode(Control::FOCUS_ALL);
    input->hover({10, 10});
    gui_log().clear();
    input->click({10, 10}, engine::MOUSE_BUTTON_RIGHT);
    // This wheel step shows up in the log as a press and a release of button 5.
    input->wheel({10, 10}, false);
    EXPECT_FALSE(a->has_focus());
    // The left click comes last, because focus gained earlier would hide whether the right button
    // or the wheel had given it.
    input->click({10, 10});
    EXPECT_TRUE(a->has_focus());
    EXPECT_THAT(gui_logged("gui:"),
                ElementsAre("A press 2 (10,10)", "A release 2 (10,10)", "A press 5 (10,10)",
                            "A release 5 (10,10)", "A press 1 (10,10)", "A release 1 (10,10)"));
}

// The search for a control to focus climbs as the event does: it goes on past a PASS control and
// ends at a STOP one. Each click starts from the focus the one before left behind.
TEST_F(InputRoutingTest, APressFocusesTheFirstControlUpThatTakesFocus) {
    auto* field = probe("Field", {0, 0}, {100, 100});
    field->set_focus_mode(Control::FOCUS_ALL);
    auto* box = probe("Box", {200, 0}, {100, 100});
    box->set_focus_mode(Control::FOCUS_CLICK);
    auto* icon = probe("Icon", {10, 10}, {20, 20}, box);
    icon->set_mouse_filter(Control::MOUSE_FILTER_PASS);
    auto* wall = probe("Wall", {400, 0}, {100, 100});

    input->click({10, 10});
    EXPECT_TRUE(field->has_focus());
    // Icon covers (210,10) to (230,30), so the click hits it rather than Box itself.
    input->click({215, 15});  // on the passing icon: its parent takes the focus
    EXPECT_TRUE(box->has_focus());
    input->click({410, 10});  // a STOP control that takes no focus leaves it where it was
    EXPECT_TRUE(box->has_focus());
    EXPECT_FALSE(wall->has_focus());
}

// Three keys, three routes: nobody accepts the first, the focused control accepts the second, and
// the third comes when nothing has focus.
TEST_F(InputRoutingTest, KeysGoToTheFocusedControlThenItsParentsThenUnhandled) {
    auto* panel = probe("Panel", {0, 0}, {200, 200});
    auto* field = probe("Field", {10, 10}, {50, 20}, panel);
    field->set_focus_mode(Control::FOCUS_ALL);
    field->grab_focus();

    input->key_down(engine::KEY_F1);
    // The log was not cleared after grab_focus, so its focus entry comes first. The numbers are
    // the key codes as describe prints them, one apart from F1 to F3.
    EXPECT_THAT(gui_log(), ElementsAre("focus:Field", "gui:Field key 4194332", "gui:Panel key 4194332",
                                       "unhandled:key 4194332"));

    gui_log().clear();
    // Accepting stops both later stops at once: neither Panel nor the unhandled node logs F2.
    field->accept = true;
    input->key_down(engine::KEY_F2);
    EXPECT_THAT(gui_log(), ElementsAre("gui:Field key 4194333"))
        << "an accepted key goes no further";

    gui_log().clear();
    // Without a focused control the key skips Panel too, since the climb starts at the focus and
    // not under the mouse.
    field->release_focus();
    input->key_down(engine::KEY_F3);
    EXPECT_THAT(gui_log(), ElementsAre("unfocus:Field", "unhandled:key 4194334"));
}

// The click at (20,20) lies in Button, in its child Caption and in Overlay. No mouse filter is
// set, so this checks the one a Label starts with.
TEST_F(InputRoutingTest, ALabelOverAButtonPassesTheClickThrough) {
    auto* button = add<engine::Button>("Button");
    button->set_size({120, 40});
    auto* caption = add<engine::Label>("Caption", button);
    caption->set_size({120, 40});
    auto* overlay = add<engine::Label>("Overlay");  // a later sibling drawn on top
    overlay->set_size({200, 200});
    int pressed = 0;
    // Counts by reference, so exactly one click is told apart from none and from a double
    // emission.
    button->connect("pressed", engine::Callable::from_function(
                                   "pressed",
                                   [&](std::span<const engine::Variant>) {
                                       ++pressed;
                                       return engine::Variant();
                                   },
                                   button));
    input->click({20, 20});
    EXPECT_EQ(pressed, 1);
    // The hit test must agree with the click and name the button, not a label.
    EXPECT_EQ(root()->gui_find_control({20, 20}), button);
}

// The viewport must forget a freed holder at once: the next move goes to whatever is under the
// mouse, while the button is still down.
TEST_F(InputRoutingTest, AControlFreedWhileHoldingTheMouseLetsGo) {
    auto* a = probe("A", {0, 0}, {100, 100});
    probe("B", {200, 0}, {100, 100});
    input->press({10, 10});
    gui_log().clear();
    a->free();
    input->move({210, 10});
    // This release ends a press that B never got, so B must not see it.
    input->release();
    EXPECT_THAT(gui_logged("gui:"), ElementsAre("B motion (10,10)"))
        << "the release was A's and goes nowhere";
    gui_log().clear();
    // A full click afterwards shows that no part of the old hold is left over.
    input->click({210, 10});
    EXPECT_THAT(gui_logged("gui:"), ElementsAre("B press 1 (10,10)", "B release 1 (10,10)"));
    EXPECT_THAT(out->errors(), IsEmpty());
}

}  // namespace
}  // namespace enginetest::gui
