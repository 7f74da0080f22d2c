// The frame loop: tree-order processing, the fixed physics rate, the order
// of the steps within one frame, quitting, and the autoload rule of start-up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/main/project_boot.hpp"
#include "engine/object/handle.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace enginetest {
namespace {

using engine::Node;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class SceneTreeTest : public SceneTest {};

TEST_F(SceneTreeTest, ProcessingRunsInTreeOrder) {
    // R{X{X1, X2}, Y}: a node before its children, siblings in order.
    TreeProbe* r = make("R");
    TreeProbe* x = make("X");
    x->add_child(make("X1"));
    x->add_child(make("X2"));
    r->add_child(x);
    r->add_child(make("Y"));
    root()->add_child(r);
    callback_log().clear();
    frame();
    // X's children come before its sibling Y, so the walk is depth first. The physics and the
    // process pass both follow it.
    EXPECT_THAT(logged("physics:"), ElementsAre("R", "X", "X1", "X2", "Y"));
    EXPECT_THAT(logged("process:"), ElementsAre("R", "X", "X1", "X2", "Y"));
}

TEST_F(SceneTreeTest, OverriddenRegisteredOrEnabledCallbacksRun) {
    // QuietProbe overrides _process in C++ without registering it, and
    // overrides none of the other processing callbacks.
    auto* quiet = make<QuietProbe>("Quiet");
    root()->add_child(quiet);
    EXPECT_TRUE(quiet->is_processing());
    EXPECT_FALSE(quiet->is_physics_processing());
    EXPECT_FALSE(quiet->is_processing_input());
    frame();
    EXPECT_THAT(logged("process:"), ElementsAre("Quiet"));
    // An explicit switch outranks the override: the callback still exists but isn't called until
    // it is switched on again.
    quiet->set_process(false);
    callback_log().clear();
    frame();
    EXPECT_THAT(logged("process:"), IsEmpty());
    quiet->set_process(true);
    frame();
    // The log wasn't cleared after the silent frame, so the single entry shows that only this last
    // frame called the node.
    EXPECT_THAT(logged("process:"), ElementsAre("Quiet"));

    TreeProbe* probe = make("Probe");
    // Processing is switched on before _ready runs. Were it the other way round, the choice made
    // in this hook would be overwritten.
    probe->hooks.ready = [](TreeProbe& self) { self.set_physics_process(false); };
    root()->add_child(probe);
    EXPECT_TRUE(probe->is_processing());
    EXPECT_FALSE(probe->is_physics_processing()) << "_ready may switch processing off again";
}

TEST_F(SceneTreeTest, PhysicsRunsAtItsFixedRate) {
    TreeProbe* p = make("P");
    root()->add_child(p);
    std::vector<double> deltas;
    p->hooks.physics = [&](TreeProbe&, double delta) { deltas.push_back(delta); };

    struct Case {
        double frame_time;
        std::size_t physics_frames;
    };
    // At 60 per second: half a step waits, the second half completes one;
    // three steps' worth run three; a long stall is cut at the catch-up limit.
    const Case cases[] = {{0.5 / 60, 0}, {0.5 / 60, 1}, {3.0 / 60, 3}, {1.0, 8}, {1.0 / 60, 1}};
    for (const Case& c : cases) {
        deltas.clear();
        tree->step(c.frame_time);
        EXPECT_EQ(deltas.size(), c.physics_frames) << "frame time " << c.frame_time;
        // Each step gets the fixed 1/60, however long the frame was; a long frame means more
        // steps, not longer ones.
        for (double d : deltas) EXPECT_DOUBLE_EQ(d, 1.0 / 60);
    }

    engine::Engine::get_singleton()->set_physics_ticks_per_second(20);
    deltas.clear();
    // At 20 per second a step lasts 0.05, so a frame of 0.1 holds two. The new rate applies to a
    // tree that is already running.
    tree->step(0.1);
    EXPECT_EQ(deltas.size(), 2u);
}

TEST_F(SceneTreeTest, ProcessGetsTheFrameTimeAndTheManualClockFollows) {
    TreeProbe* p = make("P");
    root()->add_child(p);
    double seen = -1.0;
    p->hooks.process = [&](TreeProbe& self, double delta) {
        seen = delta;
        // The getter is read inside the callback, where it has to agree with the argument.
        EXPECT_DOUBLE_EQ(self.get_process_delta_time(), delta);
    };
    for (int i = 0; i < 3; ++i) tree->step(1.0 / 60);
    EXPECT_DOUBLE_EQ(seen, 1.0 / 60);
    // Three frames of 16 666.67 us each, with the fraction carried over.
    EXPECT_EQ(engine::Time::get_singleton()->get_ticks_usec(), 50000u);
    EXPECT_EQ(engine::Time::get_singleton()->get_ticks_msec(), 50u);
    // These counters belong to the engine singleton, and they start from zero here because SetUp
    // resets the frame state.
    EXPECT_EQ(engine::Engine::get_singleton()->get_process_frames(), 3u);
    EXPECT_EQ(engine::Engine::get_singleton()->get_physics_frames(), 3u);
}

TEST_F(SceneTreeTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    auto* p = make<DrawProbe>("Drawn");
    root()->add_child(p);
    TreeProbe* t = make("T");
    root()->add_child(t);
    // This frame gets the start of both nodes out of the way, and the clear removes its entries,
    // so the list below holds one later frame only.
    frame();
    callback_log().clear();

    t->hooks.physics = [](TreeProbe& self, double) {
        // The node is renamed to the name it already has, so the queued call leaves the log
        // entries unchanged.
        self.call_deferred("set_name", engine::StringName("T"));  // a harmless deferred call
        callback_log().push_back("physics-deferred-queued");
    };
    t->hooks.process = [p](TreeProbe& self, double) {
        // The redraw is asked for before Doomed is even created, yet the drawing comes after
        // Doomed has left: it is a late step of the frame and not an immediate call.
        p->queue_redraw();
        auto* doomed = engine::make_object<TreeProbe>();
        doomed->set_name("Doomed");
        self.add_child(doomed);
        doomed->queue_free();
    };
    frame();
    // Doomed enters and is ready within T's callback but has no "process" entry, so a node added
    // during the pass waits for the next one. Its queued free comes before the drawing. Drawn
    // comes ahead of T in the tree but logs no processing.
    EXPECT_THAT(callback_log(),
                ElementsAre("physics:T", "physics-deferred-queued", "process:T", "enter:Doomed",
                            "ready:Doomed", "exit:Doomed", "draw:Drawn"));
}

TEST_F(SceneTreeTest, DeferredCallsQueuedDuringTheFlushRunInTheSameFrame) {
    TreeProbe* t = make("T");
    root()->add_child(t);
    int depth = 0;
    // The first call is made directly, and depth 1 and 2 each queue another. The call for depth 3
    // is queued while the flush is already running, so a flush that took only the calls present at
    // its start would end at 2. The lambdas hold references to locals, which outlive the frame
    // that runs them.
    std::function<void()> chain = [&] {
        if (++depth < 3) {
            engine::MessageQueue::get_singleton()->push_call(
                engine::Callable::from_function("chain",
                                                [&](std::span<const engine::Variant>) {
                                                    chain();
                                                    return engine::Variant();
                                                }),
                {});
        }
    };
    chain();
    frame();
    EXPECT_EQ(depth, 3);
    // The third call queued nothing more, so the queue is empty at the end of the frame.
    EXPECT_EQ(engine::MessageQueue::get_singleton()->pending_calls(), 0u);
}

TEST_F(SceneTreeTest, DeferredSignalConnectionsRunAtTheDeferredPoint) {
    TreeProbe* t = make("T");
    root()->add_child(t);
    int calls = 0;
    t->connect("renamed",
               engine::Callable::from_function("count",
                                               [&](std::span<const engine::Variant>) {
                                                   ++calls;
                                                   return engine::Variant();
                                               }),
               engine::Object::CONNECT_DEFERRED);
    // Renaming emits the signal at once, but the deferred connection only queues the handler. That
    // is why the count is still 0 on the next line and 1 after the frame.
    t->set_name("Renamed");
    EXPECT_EQ(calls, 0);
    frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneTreeTest, QuitEndsTheLoopAfterTheFrameWithItsCode) {
    TreeProbe* t = make("T");
    root()->add_child(t);
    int frames = 0;
    t->hooks.process = [&](TreeProbe& self, double) {
        // quit() is called in the middle of the third frame, and that frame still runs to its end.
        if (++frames == 3) self.get_tree()->quit(7);
    };
    EXPECT_FALSE(frame());
    EXPECT_FALSE(frame());
    // A step returns true when the loop should stop, so the two frames before this one return
    // false.
    EXPECT_TRUE(frame());
    EXPECT_TRUE(tree->is_quit_requested());
    EXPECT_EQ(tree->get_exit_code(), 7);
}

TEST_F(SceneTreeTest, FinalizeTakesEveryNodeOutOfTheTree) {
    TreeProbe* a = make("A");
    a->add_child(make("B"));
    root()->add_child(a);
    // A handle is needed because finalize() frees the nodes, which leaves the raw pointer
    // dangling.
    const engine::Handle<Node> ha(a);
    tree->finalize();
    EXPECT_THAT(logged("exit:"), ElementsAre("B", "A"));
    EXPECT_FALSE(ha.is_alive());
    // The root goes as well, so root() of the fixture gives null from here on. TearDown still
    // destroys the tree object afterwards.
    EXPECT_EQ(tree->get_root(), nullptr);
}

TEST_F(SceneTreeTest, FramesPerSecondIsMeasuredOverEachSecond) {
    EXPECT_EQ(engine::Engine::get_singleton()->get_frames_per_second(), 0.0)
        << "nothing measured yet";
    // Sixty frames of 1/60 fill exactly one second. The next twenty frames of 0.05 fill another,
    // and the result is 20. An average over both seconds would give 80 / 2 = 40, so each second is
    // measured by itself.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_NEAR(engine::Engine::get_singleton()->get_frames_per_second(), 60.0, 1e-6);
    for (int i = 0; i < 20; ++i) tree->step(0.05);
    EXPECT_NEAR(engine::Engine::get_singleton()->get_frames_per_second(), 20.0, 1e-6);
}

TEST_F(SceneTreeTest, MainLoopIsTheTree) {
    EXPECT_EQ(engine::Engine::get_singleton()->get_main_loop(), tree.get());
    // The second check goes through the engine's own cast, as code that holds only the main loop
    // would, and must arrive at the same tree type.
    EXPECT_NE(engine::cast_to<engine::SceneTree>(engine::Engine::get_singleton()->get_main_loop()),
              nullptr);
}

// The start-up of a project: autoloads, then the main scene.
class ProjectBootTest : public ::testing::Test {
  protected:
    // This fixture makes no tree of its own: each test hands a newly constructed one to
    // boot_project, which does the start-up under test. Just the log and the input map are cleared
    // here.
    void SetUp() override {
        register_probe_classes();
        callback_log().clear();
        engine::InputMap::get_singleton()->clear();
    }
    void TearDown() override { engine::InputMap::get_singleton()->clear(); }

    engine::OutputCapture out;
};

TEST_F(ProjectBootTest, AutoloadsInOrderThenTheMainSceneSkippingUnknownClasses) {
    // The second autoload names a class that isn't registered. It should cost one warning and
    // leave the order of the others alone.
    engine::ProjectConfig config;
    config.autoloads = {{"World", "TreeProbe"},
                        {"Missing", "VxNotYetWritten"},
                        {"GameBridge", "TreeProbe"},
                        {"ClockSync", "TreeProbe"}};
    config.main_scene = "TreeProbe";
    // Differs from the 60 used by the other tests, so the check below can't pass on a value left
    // over from them.
    config.physics_ticks_per_second = 30;
    config.input_actions = {{"dock", {engine::KeyBinding{engine::KEY_G, {}}}}};

    engine::SceneTree tree;
    Node* main = engine::boot_project(tree, config);
    ASSERT_NE(main, nullptr);

    // Ready order: the autoloads in their listed order, then the main scene.
    EXPECT_THAT(logged("ready:"), ElementsAre("World", "GameBridge", "ClockSync", "TreeProbe"));
    EXPECT_THAT(logged("enter:"), ElementsAre("World", "GameBridge", "ClockSync", "TreeProbe"));
    EXPECT_EQ(tree.get_current_scene(), main);
    // The main scene is the last child of the root, behind all autoloads, and so comes after them
    // in tree order too.
    EXPECT_EQ(tree.get_root()->get_child(-1), main);
    EXPECT_EQ(engine::Engine::get_singleton()->get_physics_ticks_per_second(), 30);
    EXPECT_TRUE(engine::InputMap::get_singleton()->has_action("dock"));
    ASSERT_EQ(out->warnings().size(), 1u);
    EXPECT_THAT(out->warnings()[0], HasSubstr("VxNotYetWritten"));
    // The rate is held by the engine singleton, and this fixture doesn't restore it, so the test
    // puts back 60 itself.
    engine::Engine::get_singleton()->set_physics_ticks_per_second(60);
}

// An autoload that records, in its ready step, which siblings it can see.
class SiblingProbe : public engine::Node {
    VX_CLASS(SiblingProbe, engine::Node)

  public:
    void _ready() override {
        std::string seen;
        // The names are tried in this fixed order, so the text shows which siblings are present
        // but not their order in the tree.
        for (const char* name : {"World", "NetworkSocket", "GameBridge", "ClockSync"}) {
            if (get_tree()->get_root()->has_node(name))
                seen += std::string(seen.empty() ? "" : ",") + name;
        }
        callback_log().push_back(get_name().str() + " sees " + seen);
    }
    static void _bind_methods(engine::ClassBuilder<SiblingProbe>& c) {
        c.virtual_method("_ready", &SiblingProbe::_ready);
    }
};

TEST_F(ProjectBootTest, AutoloadsAreAllPresentBeforeTheFirstReady) {
    // The class is local to this file and not part of register_probe_classes(), so the test
    // registers it, once per process.
    static const bool registered = [] {
        engine::ClassDB::register_class<SiblingProbe>();
        return true;
    }();
    ASSERT_TRUE(registered);
    engine::ProjectConfig config;
    config.autoloads = {{"World", "SiblingProbe"},
                        {"NetworkSocket", "SiblingProbe"},
                        {"GameBridge", "SiblingProbe"},
                        {"ClockSync", "SiblingProbe"}};
    engine::SceneTree tree;
    engine::boot_project(tree, config);
    // Each of the four must see the full list. If every autoload became ready before the next was
    // added, the first entry would be "World sees World".
    const std::string all = "World,NetworkSocket,GameBridge,ClockSync";
    EXPECT_THAT(callback_log(), ElementsAre("World sees " + all, "NetworkSocket sees " + all,
                                            "GameBridge sees " + all, "ClockSync sees " + all));
}

TEST_F(ProjectBootTest, ClassesThatAreNotNodesAreSkipped) {
    engine::ProjectConfig config;
    config.autoloads = {{"Event", "InputEventKey"}, {"Abstract", "CanvasItem"}};
    config.main_scene = "Object";
    engine::SceneTree tree;
    // Both autoloads and the main scene are refused with one warning each, 2 + 1 = 3. Without a
    // main scene the boot returns null, and the root exists but has no children.
    EXPECT_EQ(engine::boot_project(tree, config), nullptr);
    EXPECT_EQ(tree.get_root()->get_child_count(), 0);
    EXPECT_EQ(out->warnings().size(), 3u);
}

}  // namespace
}  // namespace enginetest
