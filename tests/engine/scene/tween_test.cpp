// Tweens: property animation over time, the start read when a step begins,
// sub-property paths, call order, loops, the bound node's tree membership
// and lifetime, zero-length steps, time carried from one step into the
// next, and what is refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/tween.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace enginetest {
namespace {

using engine::Callable;
using engine::Color;
using engine::Ref;
using engine::Tween;
using engine::Variant;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// An extension node with things to animate and a method to call by name.
class TweenTarget : public engine::Node2D {
    // Puts the class under the name TweenTarget, the same name the refusal message in the last
    // test starts with.
    VX_CLASS(TweenTarget, engine::Node2D)

  public:
    std::int64_t get_level() const { return level; }
    void set_level(std::int64_t value) { level = value; }
    void note(const engine::String& what) { notes.push_back(what); }
    // Steps a tween from inside a call of this instance's own.
    void step_held_tween(double delta) { held->custom_step(delta); }

    std::int64_t level = 0;
    std::vector<std::string> notes;
    // Lets a test step a tween from within step_held_tween. The test that fills it drops it again
    // by hand.
    Ref<Tween> held;

    // The tests reach these members by name: tween_property looks up "level" through its getter
    // and setter, and Callable and call look up "note" and "step_held_tween". A renamed binding
    // therefore fails when a test runs, not when it is compiled.
    static void _bind_methods(engine::ClassBuilder<TweenTarget>& c) {
        c.method("get_level", &TweenTarget::get_level);
        c.method("set_level", &TweenTarget::set_level, {"level"});
        c.property("level", "get_level", "set_level");
        c.method("note", &TweenTarget::note, {"what"});
        c.method("step_held_tween", &TweenTarget::step_held_tween, {"delta"});
    }
};

class TweenTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // SetUp runs for each test, but the class may enter the process-wide ClassDB once, so a
        // function-local static guards the registration. It has to come before make, which creates
        // an instance.
        static const bool registered = [] {
            engine::ClassDB::register_class<TweenTarget>();
            return true;
        }();
        ASSERT_TRUE(registered);
        target = make<TweenTarget>("Target");
        // Tweens bound to the target advance only while it is in the tree, so it is added before a
        // test makes one.
        root()->add_child(target);
    }
    // The text is bound into the callable, so a tween callback that passes no arguments of its own
    // still gives note its one parameter.
    Callable note(const char* what) const { return Callable(target, "note").bind(what); }
    // One frame of `seconds`.
    void run(double seconds) { tree->step(seconds); }
    float x() const { return target->get_position().x; }

    // Tests that free the node set this to null, because the pointer dangles from then on and x()
    // and note() read it.
    TweenTarget* target = nullptr;
};

TEST_F(TweenTest, PropertyMovesLinearlyAndFinishesOnce) {
    Ref<Tween> tween = target->create_tween();
    tween->tween_property(target, "position", Vector2(10.0f, -20.0f), 1.0);
    int finished = 0;
    tween->connect("finished", Callable::from_function("count", [&](auto) -> Variant {
                       ++finished;
                       return {};
                   }));
    // Half of the 1.0 s has passed, so both parts are halfway: 10 * 0.5 = 5 and -20 * 0.5 = -10.
    run(0.5);
    EXPECT_FLOAT_EQ(x(), 5.0f);
    EXPECT_FLOAT_EQ(target->get_position().y, -10.0f);
    EXPECT_TRUE(tween->is_running());
    // This brings the total to 1.25 s, past the end by 0.25 s. The value must stop at the final
    // one and not be extrapolated to 12.5.
    run(0.75);
    EXPECT_EQ(target->get_position(), Vector2(10.0f, -20.0f)) << "ends exactly on the final value";
    // One more frame after the end shows that "finished" is not emitted a second time.
    run(0.5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tween->is_valid());
    EXPECT_THAT(tree->get_processed_tweens(), IsEmpty());
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(TweenTest, StartIsReadWhenTheStepBeginsAndAgainEachLoop) {
    // The property step starts after the wait; the value set meanwhile is
    // its start. Relative steps show each loop reading the start again.
    Ref<Tween> tween = target->create_tween();
    tween->tween_interval(0.5);
    tween->tween_property(target, "position:x", 10.0, 1.0);
    run(0.25);
    target->set_position({4.0f, 0.0f});
    run(0.25);  // the wait ends; the step begins from 4
    // Halfway from the start of 4 to 10 is 4 + 6 * 0.5 = 7. A start read when the step was created
    // would have been 0 and given 5.
    run(0.5);
    EXPECT_FLOAT_EQ(x(), 7.0f);

    target->set_position({});
    // The first tween still has half a second to run, but it writes only position:x and so cannot
    // disturb the level checked below.
    Ref<Tween> loops = target->create_tween();
    loops->set_loops(2);
    // As a relative step the 10 is an offset from the start: the first loop goes from 0 to 10, the
    // second from 10 to 20.
    loops->tween_property(target, "level", 10, 1.0)->as_relative();
    std::vector<std::int64_t> loop_counts;
    loops->connect("loop_finished", Callable::from_function("loops", [&](auto args) -> Variant {
                       loop_counts.push_back(args[0].template to<std::int64_t>());
                       return {};
                   }));
    run(1.0);
    EXPECT_EQ(target->level, 10);
    run(0.5);
    EXPECT_EQ(target->level, 15) << "the second loop starts from the first one's end";
    run(0.5);
    EXPECT_EQ(target->level, 20);
    // Two loops give one "loop_finished", with the count 1. The end of the last loop ends the
    // whole tween and adds no second entry.
    EXPECT_THAT(loop_counts, ElementsAre(1));
    EXPECT_FALSE(loops->is_valid());
}

TEST_F(TweenTest, SubPropertyPathsAnimateOnePart) {
    target->set_modulate(Color(0.2f, 0.4f, 0.6f, 1.0f));
    Ref<Tween> tween = target->create_tween();
    tween->tween_property(target, "modulate:a", 0.0, 1.0);
    run(0.5);
    // Alpha goes from 1 to 0 and is 0.5 halfway. The exact comparison of the whole color shows
    // that red, green and blue are written back unchanged.
    EXPECT_EQ(target->get_modulate(), Color(0.2f, 0.4f, 0.6f, 0.5f));
    run(0.5);
    EXPECT_FLOAT_EQ(target->get_modulate().a, 0.0f);
}

TEST_F(TweenTest, TransitionsShapeTheWay) {
    // at_quarter is the x expected after 0.25 s of a 1 s move from 0 to 10, so the linear case
    // gives 2.5.
    struct Case {
        Tween::TransitionType trans;
        Tween::EaseType ease;
        float at_quarter;
    };
    const Case cases[] = {
        {Tween::TRANS_LINEAR, Tween::EASE_IN_OUT, 2.5f},
        {Tween::TRANS_QUAD, Tween::EASE_IN, 0.625f},     // 10 * 0.25^2
        {Tween::TRANS_QUAD, Tween::EASE_OUT, 4.375f},    // 10 * (1 - 0.75^2)
        {Tween::TRANS_QUAD, Tween::EASE_IN_OUT, 1.25f},  // 5 * 0.5^2
        {Tween::TRANS_CUBIC, Tween::EASE_IN, 0.15625f},  // 10 * 0.25^3
    };
    for (const Case& c : cases) {
        // Each case must start from 0, since the step takes its start from the current position.
        target->set_position({});
        Ref<Tween> tween = target->create_tween()->set_trans(c.trans)->set_ease(c.ease);
        tween->tween_property(target, "position:x", 10.0, 1.0);
        run(0.25);
        EXPECT_NEAR(x(), c.at_quarter, 1e-4) << "transition " << c.trans << " ease " << c.ease;
        // The tween has 0.75 s left. Without the kill it would go on writing position:x alongside
        // the tween of the next case.
        tween->kill();
    }
}

TEST_F(TweenTest, CallbacksRunInSequenceOrderWithParallelSteps) {
    Ref<Tween> tween = target->create_tween();
    tween->tween_callback(note("a"));
    tween->tween_interval(0.1);
    tween->tween_callback(note("b"));
    // parallel() puts "c" into the same step as "b", so both run in the frame in which the
    // interval ends, in the order they were added.
    tween->parallel()->tween_callback(note("c"));
    tween->tween_callback(note("d"))->set_delay(0.2);
    run(0.05);
    EXPECT_THAT(target->notes, ElementsAre("a"));
    // At 0.15 s the 0.1 s interval is over, which releases "b" and "c". "d" is due at 0.1 + 0.2 =
    // 0.3 s and must still wait.
    run(0.1);
    EXPECT_THAT(target->notes, ElementsAre("a", "b", "c"));
    // The total is now 0.35 s, past the 0.3 s at which "d" is due.
    run(0.2);
    EXPECT_THAT(target->notes, ElementsAre("a", "b", "c", "d"));
}

TEST_F(TweenTest, HaltsOutsideTheTreeAndDiesWithItsNode) {
    Ref<Tween> tween = target->create_tween();
    tween->tween_property(target, "position:x", 10.0, 1.0);
    tween->tween_callback(note("end"));
    run(0.25);
    root()->remove_child(target);
    run(0.5);
    EXPECT_FLOAT_EQ(x(), 2.5f) << "no progress while outside the tree";
    EXPECT_TRUE(tween->is_valid());
    root()->add_child(target);
    // Only the two frames inside the tree count: 0.25 + 0.25 s of 1 s gives 5. The 0.5 s spent
    // outside is not made up for.
    run(0.25);
    EXPECT_FLOAT_EQ(x(), 5.0f);

    // Freeing the node makes the tween invalid at once, before another frame runs.
    target->free();
    target = nullptr;
    EXPECT_FALSE(tween->is_valid());
    // One second would be enough to finish the move and reach the "end" callback, so a tween still
    // running would show up here.
    run(1.0);
    EXPECT_THAT(tree->get_processed_tweens(), IsEmpty());
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(TweenTest, NothingRunsAfterACallbackFreesTheBoundNode) {
    // The id is taken while the node lives, because the pointer cannot be used to ask about it
    // after the free.
    const engine::ObjectId target_id = target->get_instance_id();
    TweenTarget* other = make<TweenTarget>("Other");
    root()->add_child(other);
    Ref<Tween> tween = target->create_tween();
    tween->tween_callback(Callable::from_function("free the target", [this](auto) -> Variant {
        target->free();
        return {};
    }));
    // This callback belongs to a living node, so it could run. Only the death of the node the
    // tween is bound to keeps it from doing so.
    tween->parallel()->tween_callback(Callable(other, "note").bind("after"));
    run(0.1);
    EXPECT_TRUE(other->notes.empty()) << "the parallel callback after the free must not run";
    EXPECT_FALSE(engine::ObjectDB::is_alive(target_id));
    target = nullptr;
    run(0.1);
    EXPECT_TRUE(other->notes.empty());
}

TEST_F(TweenTest, ZeroLengthStepsCompleteInTheFirstFrameAndCarryTime) {
    Ref<Tween> instant = target->create_tween();
    instant->tween_property(target, "position:x", 10.0, 0.0);
    // Even a frame of 0 s completes a step of 0 s and ends the tween.
    run(0.0);
    EXPECT_FLOAT_EQ(x(), 10.0f);
    EXPECT_FALSE(instant->is_valid());

    // 0.15 s: the first 0.1 s step ends and 0.05 s of the next one runs.
    target->set_position({});
    Ref<Tween> tween = target->create_tween();
    tween->tween_property(target, "position:x", 1.0, 0.1);
    tween->tween_property(target, "position:y", 10.0, 0.1);
    // The 0.05 s carried over is half of the second step, so y reaches 10 * 0.5 = 5 in the same
    // frame.
    run(0.15);
    EXPECT_FLOAT_EQ(x(), 1.0f);
    EXPECT_NEAR(target->get_position().y, 5.0f, 1e-4);
}

TEST_F(TweenTest, ATweenMadeInTheProcessPassStepsInThatFrame) {
    TreeProbe* maker = make("Maker");
    Ref<Tween> made;
    maker->hooks.process = [&](TreeProbe&, double) {
        // The hook runs in each process pass, and the null check keeps it to one tween.
        if (made.is_null()) {
            made = target->create_tween();
            made->tween_property(target, "position:x", 4.0, 0.0);
        }
    };
    root()->add_child(maker);
    // A single frame runs the hook and then steps the tween it made. If tweens were stepped before
    // the process pass, x would still be 0 here.
    frame();
    EXPECT_FLOAT_EQ(x(), 4.0f);
}

TEST_F(TweenTest, RefusedTweenersAndLoopsOfNoTime) {
    struct Case {
        const char* property;
        Variant final_value;
        double duration;
        const char* error;
    };
    // Both position:z and a missing property count as not existing, and a plain number does not
    // fit the Vector2 position. NaN needs a case of its own beside -1.0, since a test for less
    // than zero is false for it.
    const Case cases[] = {
        {"missing", Variant(1.0), 1.0, "does not exist"},
        {"position:z", Variant(1.0), 1.0, "does not exist"},
        {"position", Variant(1.0), 1.0, "type mismatch"},
        {"name", Variant(engine::StringName("x")), 1.0, "cannot be animated"},
        {"position:x", Variant(1.0), -1.0, "duration"},
        {"position:x", Variant(1.0), std::nan(""), "duration"},
    };
    Ref<Tween> tween = target->create_tween();
    for (const Case& c : cases) {
        // A refusal returns null and reports an error but leaves the tween usable: all cases share
        // one tween, and the valid step after them still runs on it.
        EXPECT_TRUE(tween->tween_property(target, c.property, c.final_value, c.duration).is_null())
            << c.property;
        ASSERT_FALSE(out->errors().empty()) << c.property;
        EXPECT_THAT(out->errors().back(), HasSubstr(c.error)) << c.property;
    }
    // An int final value for a float property is converted, not refused.
    EXPECT_TRUE(tween->tween_property(target, "position:x", 3, 0.0).is_valid());
    run(0.0);
    EXPECT_FLOAT_EQ(x(), 3.0f);

    // An endless loop that takes no time would hold the frame forever.
    Ref<Tween> endless = target->create_tween()->set_loops(0);
    endless->tween_callback(note("spin"));
    // The errors of the refused cases must go, as the check below allows exactly one message.
    out->clear();
    run(0.1);
    EXPECT_FALSE(endless->is_valid());
    // The callback runs once. The loop is stopped when a full round has used no time, not before
    // the first round.
    EXPECT_EQ(target->notes.size(), 1u);
    EXPECT_THAT(out->errors(), ElementsAre(HasSubstr("endless loop")));
    EXPECT_TRUE(endless->tween_interval(1.0).is_null()) << "a dead tween takes nothing";
}

TEST_F(TweenTest, ACallbackIntoAnInstanceInsideItsOwnCallIsRefused) {
    // Tween callbacks are calls by name: the borrow rule applies to them.
    target->held = target->create_tween();
    target->held->tween_callback(note("reentered"));
    // The call by name is still in progress on target when the tween step tries to call note on
    // the same instance, so note is refused with an error and adds nothing.
    target->call("step_held_tween", 0.1);
    EXPECT_TRUE(target->notes.empty());
    EXPECT_THAT(out->errors(), ElementsAre(HasSubstr("TweenTarget::note: refused")));
    // The node and the tween bound to it are separated before the fixture tears the scene down.
    target->held.unref();
}

}  // namespace
}  // namespace enginetest
