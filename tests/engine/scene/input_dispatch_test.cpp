// Dispatch of input events through the viewport: _input in reverse tree
// order, then the GUI, then _unhandled_input, each stopping once handled.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/input_event_key.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace enginetest {
namespace {

using engine::Ref;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The defaults build a fresh press. The echo flag marks the repeats of a held key, which are
// pressed events too.
Ref<engine::InputEvent> key(engine::Key code, bool pressed = true, bool echo = false) {
    Ref<engine::InputEventKey> event = engine::make_ref<engine::InputEventKey>();
    event->set_keycode(code);
    event->set_pressed(pressed);
    event->set_echo(echo);
    return event;
}

// The event carries its own position, which picks the receiving control in the GUI stage.
Ref<engine::InputEvent> click(engine::Vector2 at, bool pressed = true) {
    Ref<engine::InputEventMouseButton> event = engine::make_ref<engine::InputEventMouseButton>();
    event->set_button_index(engine::MOUSE_BUTTON_LEFT);
    event->set_pressed(pressed);
    event->set_position(at);
    return event;
}

// Builds the small tree that the tests send events through. Its tree order is R, A, A1, B, so the
// reverse order they expect is B, A1, A, R. A test makes one node handle an event by setting a
// hook on it.
class InputDispatchTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // R{A{A1}, B} plus a focusable control.
        r = make("R");
        a = make("A");
        a1 = make("A1");
        b = make("B");
        a->add_child(a1);
        r->add_child(a);
        r->add_child(b);
        root()->add_child(r);
        gui = make<GuiProbe>("Gui");
        gui->set_focus_mode(engine::Control::FOCUS_ALL);
        gui->set_size({100.0f, 50.0f});
        root()->add_child(gui);
        callback_log().clear();
    }

    // The log without the frame callbacks.
    std::vector<std::string> dispatch_log() const {
        std::vector<std::string> out;
        for (const std::string& e : callback_log()) {
            if (!e.starts_with("process:") && !e.starts_with("physics:")) out.push_back(e);
        }
        return out;
    }

    TreeProbe *r, *a, *a1, *b;
    GuiProbe* gui;
};

// Each stage runs to its end before the next begins. A key event has no position to pick a control
// by, so the GUI stage goes to the focused control.
TEST_F(InputDispatchTest, EveryStageInReverseTreeOrderWhenNobodyHandles) {
    gui->grab_focus();
    root()->push_input(key(engine::KEY_X));
    EXPECT_THAT(dispatch_log(),
                ElementsAre("input:B", "input:A1", "input:A", "input:R", "gui:Gui", "unhandled:B",
                            "unhandled:A1", "unhandled:A", "unhandled:R"));
}

TEST_F(InputDispatchTest, HandlingInInputStopsEverythingAfter) {
    // A1 is still in the log because it marks the event while receiving it. The mark stops the
    // rest of this stage, A and R, as well as both later stages.
    a1->hooks.input = [](TreeProbe& self, const Ref<engine::InputEvent>&) {
        self.get_viewport()->set_input_as_handled();
    };
    gui->grab_focus();
    root()->push_input(key(engine::KEY_X));
    EXPECT_THAT(dispatch_log(), ElementsAre("input:B", "input:A1"));
}

TEST_F(InputDispatchTest, AcceptedByTheFocusedControlNeverReachesUnhandled) {
    gui->accept = true;
    gui->grab_focus();
    root()->push_input(key(engine::KEY_X));
    EXPECT_THAT(dispatch_log(),
                ElementsAre("input:B", "input:A1", "input:A", "input:R", "gui:Gui"));

    callback_log().clear();
    gui->release_focus();
    root()->push_input(key(engine::KEY_X));
    // Four _input calls and four _unhandled_input calls make 8. The control would still accept the
    // event, but without the focus it is not asked.
    EXPECT_EQ(dispatch_log().size(), 8u) << "without focus the GUI stage has no receiver";
}

TEST_F(InputDispatchTest, UnhandledStopsAtTheFirstNodeThatHandles) {
    a->hooks.unhandled_input = [](TreeProbe& self, const Ref<engine::InputEvent>&) {
        self.get_viewport()->set_input_as_handled();
    };
    root()->push_input(key(engine::KEY_X));
    EXPECT_THAT(logged("unhandled:"), ElementsAre("B", "A1", "A"));
}

TEST_F(InputDispatchTest, InjectedEventsAreDispatchedAtTheStartOfTheNextFrame) {
    engine::Input::get_singleton()->parse_input_event(key(engine::KEY_X));
    EXPECT_TRUE(engine::Input::get_singleton()->is_key_pressed(engine::KEY_X))
        << "the state changes at once";
    // The key state changes at once while the event itself waits for the frame, so polling code
    // sees the key before the node callbacks do. The full log is read after the frame, since
    // dispatch_log() would drop the frame callbacks whose order matters here.
    EXPECT_THAT(dispatch_log(), IsEmpty());
    frame();
    ASSERT_FALSE(callback_log().empty());
    EXPECT_EQ(callback_log().front(), "input:B")
        << "before the frame's physics and process callbacks";
}

TEST_F(InputDispatchTest, AToggleOnAnActionPressIgnoresEchoes) {
    // The sector map's rule: toggle on a press of "open_map", echoes excluded.
    engine::InputMap::get_singleton()->add_action("open_map");
    engine::InputMap::get_singleton()->action_add_binding("open_map",
                                                          engine::KeyBinding{engine::KEY_M, {}});
    bool open = false;
    // The hook captures open by reference, so it may run only while this test body does.
    b->hooks.unhandled_input = [&](TreeProbe& self, const Ref<engine::InputEvent>& event) {
        if (event->is_action_pressed("open_map")) {
            open = !open;
            self.get_viewport()->set_input_as_handled();
        }
    };
    root()->push_input(key(engine::KEY_M));
    // The five repeats are pressed events with the echo flag set. Counted as presses they would
    // make six toggles and leave the map closed, and the check after the release would fail.
    for (int i = 0; i < 5; ++i) root()->push_input(key(engine::KEY_M, true, true));
    root()->push_input(key(engine::KEY_M, false));
    EXPECT_TRUE(open);
    root()->push_input(key(engine::KEY_M));
    EXPECT_FALSE(open);
}

TEST_F(InputDispatchTest, ClicksGoToTheTopmostControlAndPassUpWhenAllowed) {
    // Panel(0,0 200x200, PASS) > Button(at 10,10, 50x20, STOP); Overlay on layer 5 over 150..200.
    auto* panel = make<GuiProbe>("Panel");
    panel->set_size({200.0f, 200.0f});
    panel->set_mouse_filter(engine::Control::MOUSE_FILTER_PASS);
    auto* button = make<GuiProbe>("Button");
    button->set_position({10.0f, 10.0f});
    button->set_size({50.0f, 20.0f});
    button->set_mouse_filter(engine::Control::MOUSE_FILTER_PASS);
    button->set_focus_mode(engine::Control::FOCUS_CLICK);
    panel->add_child(button);
    root()->add_child(panel);
    auto* layer = engine::make_object<engine::CanvasLayer>();
    layer->set_layer(5);
    auto* overlay = make<GuiProbe>("Overlay");
    overlay->set_position({150.0f, 150.0f});
    overlay->set_size({50.0f, 50.0f});
    layer->add_child(overlay);
    root()->add_child(layer);
    callback_log().clear();

    // The point is also inside the set-up's Gui, which covers 100 by 50 from the corner. Panel was
    // added later and lies above it, and Button, which spans 10 to 60 by 10 to 30, lies above
    // Panel.
    root()->push_input(click({20.0f, 15.0f}));
    EXPECT_THAT(logged("gui:"), ElementsAre("Button", "Panel")) << "PASS hands the click up";
    EXPECT_TRUE(button->has_focus()) << "a press gives a click-focusable control the focus";
    EXPECT_TRUE(logged("unhandled:").size() > 0) << "nobody stopped it";

    callback_log().clear();
    // (160, 160) is inside both Panel, which reaches to 200, and Overlay, which starts at 150.
    // Overlay keeps its default mouse filter, and neither Panel nor the unhandled stage sees the
    // click.
    root()->push_input(click({160.0f, 160.0f}));
    EXPECT_THAT(logged("gui:"), ElementsAre("Overlay"))
        << "the higher layer is on top and stops it";
    EXPECT_THAT(logged("unhandled:"), IsEmpty());

    callback_log().clear();
    // A hidden control is passed over, so the same click now falls to Panel. Pushing the event
    // also sets the viewport's mouse position to that of the click.
    overlay->hide();
    root()->push_input(click({160.0f, 160.0f}));
    EXPECT_THAT(logged("gui:"), ElementsAre("Panel"));
    EXPECT_EQ(root()->get_mouse_position(), engine::Vector2(160.0f, 160.0f));
}

}  // namespace
}  // namespace enginetest
