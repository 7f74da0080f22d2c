// Input state: the just-pressed rule across physics and process frames,
// keys and buttons driving actions through their bindings, programmatic
// presses, and the action queries of input events.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/input_event_action.hpp"
#include "engine/input/input_event_key.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace enginetest {
namespace {

using engine::Input;
using engine::InputMap;
using engine::Ref;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Builds an event without sending it. A test either passes it to parse_input_event(), which
// changes the input state, or questions the event by itself. The defaults describe a first press
// or release with no modifiers.
Ref<engine::InputEventKey> key_event(engine::Key key, bool pressed, bool echo = false,
                                     engine::KeyModifiers modifiers = {}) {
    Ref<engine::InputEventKey> event = engine::make_ref<engine::InputEventKey>();
    event->set_keycode(key);
    event->set_pressed(pressed);
    event->set_echo(echo);
    event->set_modifiers(modifiers);
    return event;
}

class InputTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        InputMap* map = InputMap::get_singleton();
        map->add_action("fire_gun");
        // The action gets a key and a mouse button, so a test can press one while the other is
        // held. steer_left below has two keys for the same reason.
        map->action_add_binding("fire_gun", engine::KeyBinding{engine::KEY_SPACE, {}});
        map->action_add_binding("fire_gun",
                                engine::MouseButtonBinding{engine::MOUSE_BUTTON_LEFT, {}});
        map->add_action("steer_left");
        map->action_add_binding("steer_left", engine::KeyBinding{engine::KEY_A, {}});
        map->action_add_binding("steer_left", engine::KeyBinding{engine::KEY_LEFT, {}});
        map->add_action("save");
        // The one binding that requires a modifier, used for the loose and exact matching tests.
        map->action_add_binding("save", engine::KeyBinding{engine::KEY_S, {.ctrl = true}});

        watcher = make("Watcher");
        // The watcher has to be in the tree for its physics and process hooks to be called with
        // the frames.
        root()->add_child(watcher);
        // What the two kinds of frame see of "fire_gun".
        watcher->hooks.physics = [this](TreeProbe&, double) {
            // Each hook asks during its own kind of frame and appends what it sees, so the log
            // keeps the order of events. In a step with both kinds, the physics entry comes first.
            if (Input::get_singleton()->is_action_just_pressed("fire_gun"))
                seen.push_back("physics pressed");
            if (Input::get_singleton()->is_action_just_released("fire_gun"))
                seen.push_back("physics released");
        };
        watcher->hooks.process = [this](TreeProbe&, double) {
            if (Input::get_singleton()->is_action_just_pressed("fire_gun"))
                seen.push_back("process pressed");
            if (Input::get_singleton()->is_action_just_released("fire_gun"))
                seen.push_back("process released");
            // Runs after the queries above, so an action pressed in it can't appear in the log
            // through this call. The check is needed because calling an empty std::function
            // throws.
            if (on_process) on_process();
        };
    }

    Input* input() const { return Input::get_singleton(); }

    TreeProbe* watcher = nullptr;
    // The log grows until a test clears it. Tests clear it between steps so that each expectation
    // covers the frames since then.
    std::vector<std::string> seen;
    std::function<void()> on_process;
};

TEST_F(InputTest, JustPressedHoldsForTheFirstPhysicsAndTheFirstProcessFrame) {
    input()->action_press("fire_gun");
    EXPECT_TRUE(input()->is_action_just_pressed("fire_gun"))
        << "between frames: about the coming frame";
    // Two physics frames and one process frame: only the first physics frame sees it.
    tree->step(2.0 / 60);
    // The step held two physics frames, but there is a single physics entry: the second frame no
    // longer counts the press as new.
    EXPECT_THAT(seen, ElementsAre("physics pressed", "process pressed"));
    // Between frames the query is about the coming frame, for which the press is old. The action
    // itself remains pressed until it is released.
    EXPECT_FALSE(input()->is_action_just_pressed("fire_gun"));
    EXPECT_TRUE(input()->is_action_pressed("fire_gun"));

    seen.clear();
    frame();
    EXPECT_THAT(seen, IsEmpty()) << "held, no longer just pressed";

    // A release follows the same rule as a press: both kinds of frame see it once, and the frame
    // after that sees nothing.
    input()->action_release("fire_gun");
    frame();
    EXPECT_THAT(seen, ElementsAre("physics released", "process released"));
    seen.clear();
    frame();
    EXPECT_THAT(seen, IsEmpty());
}

TEST_F(InputTest, APressWaitsForTheNextPhysicsFrameWhenAFrameHasNone) {
    input()->action_press("fire_gun");
    // Half a physics interval, too little for a physics frame, so the process frame is alone in
    // seeing the press.
    tree->step(0.5 / 60);  // no physics frame this time
    EXPECT_THAT(seen, ElementsAre("process pressed"));
    seen.clear();
    // The two halves add up to one interval of 1/60 and the physics frame runs. It still reports
    // the press, while the process frame doesn't repeat it, so the two kinds are tracked
    // separately.
    tree->step(0.5 / 60);
    EXPECT_THAT(seen, ElementsAre("physics pressed")) << "the first physics frame after the press";
}

TEST_F(InputTest, APressDuringAProcessFrameCountsFromTheNextFrame) {
    int frames = 0;
    on_process = [&] {
        // Presses on the first call alone. Without the counter each process frame would press the
        // action again.
        if (++frames == 1) input()->action_press("fire_gun");
    };
    // The press is made at the end of this frame's hook, after the queries, so nothing is logged
    // yet. The next frame is the first full one after it, and both kinds see it there.
    frame();
    EXPECT_THAT(seen, IsEmpty());
    frame();
    EXPECT_THAT(seen, ElementsAre("physics pressed", "process pressed"));
}

TEST_F(InputTest, KeysDriveTheirActionsUntilTheLastBoundKeyIsUp) {
    input()->parse_input_event(key_event(engine::KEY_A, true));
    input()->parse_input_event(key_event(engine::KEY_LEFT, true));
    // The state of each key is kept apart from that of the action, so A can be up while the action
    // is still held by Left.
    EXPECT_TRUE(input()->is_key_pressed(engine::KEY_A));
    EXPECT_TRUE(input()->is_action_pressed("steer_left"));

    input()->parse_input_event(key_event(engine::KEY_A, false));
    EXPECT_FALSE(input()->is_key_pressed(engine::KEY_A));
    EXPECT_TRUE(input()->is_action_pressed("steer_left")) << "Left still holds it";
    input()->parse_input_event(key_event(engine::KEY_LEFT, false));
    EXPECT_FALSE(input()->is_action_pressed("steer_left"));
}

TEST_F(InputTest, EchoesAndSecondKeysAreNoNewPress) {
    input()->parse_input_event(key_event(engine::KEY_SPACE, true));
    // This frame uses up the real press, so anything logged after the clear would come from the
    // echo or the click.
    frame();
    seen.clear();
    input()->parse_input_event(key_event(engine::KEY_SPACE, true, true));
    // The lambda is called on the spot and builds a left click, the second binding of fire_gun.
    input()->parse_input_event([] {
        Ref<engine::InputEventMouseButton> click =
            engine::make_ref<engine::InputEventMouseButton>();
        click->set_button_index(engine::MOUSE_BUTTON_LEFT);
        click->set_pressed(true);
        return click;
    }());
    // The button is recorded as down, although the action was already held by the key and so
    // doesn't count as newly pressed.
    EXPECT_TRUE(input()->is_mouse_button_pressed(engine::MOUSE_BUTTON_LEFT));
    frame();
    EXPECT_THAT(seen, IsEmpty());
}

TEST_F(InputTest, ProgrammaticPressesAndReleasesOverrideKeys) {
    input()->parse_input_event(key_event(engine::KEY_SPACE, true));
    // The strength given in code takes the place of the one from the held key, so 0.5 is read
    // back.
    input()->action_press("fire_gun", 0.5f);
    EXPECT_FLOAT_EQ(input()->get_action_strength("fire_gun"), 0.5f);
    input()->parse_input_event(key_event(engine::KEY_SPACE, false));
    EXPECT_TRUE(input()->is_action_pressed("fire_gun")) << "still pressed programmatically";
    input()->action_press("fire_gun");
    // The action was pressed in code twice, at 0.5 and then with the default strength, and one
    // release ends it. Presses are not counted, and the strength drops to 0.
    input()->action_release("fire_gun");
    EXPECT_FALSE(input()->is_action_pressed("fire_gun"));
    EXPECT_FLOAT_EQ(input()->get_action_strength("fire_gun"), 0.0f);

    // This event names its action directly and needs no key or button binding. It also satisfies
    // the exact query made below.
    Ref<engine::InputEventAction> action = engine::make_ref<engine::InputEventAction>();
    action->set_action("steer_left");
    action->set_pressed(true);
    input()->parse_input_event(action);
    EXPECT_TRUE(input()->is_action_pressed("steer_left", true));
}

TEST_F(InputTest, ModifiersMatchLooselyUnlessExact) {
    // Ctrl+Shift+S triggers "save" (Ctrl+S), but not exactly.
    input()->parse_input_event(
        key_event(engine::KEY_S, true, false, {.shift = true, .ctrl = true}));
    EXPECT_TRUE(input()->is_action_pressed("save"));
    EXPECT_FALSE(input()->is_action_pressed("save", true));
    // S goes up before the next press, so the state left by Ctrl+Shift+S can't be mistaken for a
    // result of pressing S alone.
    input()->parse_input_event(key_event(engine::KEY_S, false));
    // Plain S lacks the Ctrl the binding needs.
    input()->parse_input_event(key_event(engine::KEY_S, true));
    EXPECT_FALSE(input()->is_action_pressed("save"));
    // A modifier key does not need its own flag: Shift bound alone matches the
    // Shift key whose event carries the shift flag.
    InputMap::get_singleton()->add_action("afterburners");
    InputMap::get_singleton()->action_add_binding("afterburners",
                                                  engine::KeyBinding{engine::KEY_SHIFT, {}});
    input()->parse_input_event(key_event(engine::KEY_SHIFT, true, false, {.shift = true}));
    // The exact query holds although the event carries the shift flag and the binding has none,
    // because the flag belongs to the key that was pressed.
    EXPECT_TRUE(input()->is_action_pressed("afterburners", true));
}

TEST_F(InputTest, UnknownActionsAreReportedOnce) {
    // Five queries and one press with the same unknown name leave one error between them, so a
    // query made in each frame doesn't flood the output.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(input()->is_action_pressed("no_such_action"));
    input()->action_press("no_such_action");
    ASSERT_EQ(out->errors().size(), 1u);
    EXPECT_THAT(out->errors()[0], HasSubstr("\"no_such_action\""));
}

TEST_F(InputTest, EventsAnswerActionQueries) {
    // The last field is the expected answer. The two flags before it are passed on to the query.
    struct Case {
        Ref<engine::InputEvent> event;
        const char* action;
        bool allow_echo;
        bool exact;
        bool pressed;
    };
    // Some rows form pairs that differ in one flag: the echo counts once echoes are allowed, and
    // Ctrl+Shift+S matches "save" until an exact match is asked for.
    const Case cases[] = {
        {key_event(engine::KEY_SPACE, true), "fire_gun", false, false, true},
        {key_event(engine::KEY_SPACE, false), "fire_gun", false, false, false},
        {key_event(engine::KEY_SPACE, true, true), "fire_gun", false, false, false},
        {key_event(engine::KEY_SPACE, true, true), "fire_gun", true, false, true},
        {key_event(engine::KEY_A, true), "fire_gun", false, false, false},
        {key_event(engine::KEY_S, true, false, {.shift = true, .ctrl = true}), "save", false, false,
         true},
        {key_event(engine::KEY_S, true, false, {.shift = true, .ctrl = true}), "save", false, true,
         false},
        {key_event(engine::KEY_SPACE, true), "no_such_action", false, false, false},
    };
    for (const Case& c : cases) {
        // The events are not sent to Input, so the answer comes from the event and the bindings in
        // the map, not from what is held down.
        EXPECT_EQ(c.event->is_action_pressed(c.action, c.allow_echo, c.exact), c.pressed)
            << c.event->as_text() << " " << c.action << " echo=" << c.allow_echo
            << " exact=" << c.exact;
    }
    EXPECT_TRUE(key_event(engine::KEY_SPACE, false)->is_action_released("fire_gun"));
    // The last row asks about an unknown action and gets a plain false. The same question put to
    // Input reports an error, as the test before this one shows.
    EXPECT_THAT(out->errors(), IsEmpty()) << "events ask the map without complaint";
}

}  // namespace
}  // namespace enginetest
