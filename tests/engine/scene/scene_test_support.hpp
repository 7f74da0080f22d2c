#pragma once

// Shared pieces of the scene-tree tests: probe node classes that log their
// callbacks and can run a hook in each, and a fixture that gives every test
// a fresh tree, a manual clock, a clean input state and captured output.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/main/engine.hpp"
#include "engine/main/message_queue.hpp"
#include "engine/object/class_db.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/scene/control.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"

namespace enginetest {

// The callbacks of every probe, in call order: "ready:A", "process:B", ...
std::vector<std::string>& callback_log();
// The log entries that start with `prefix` ("ready:"), without the prefix.
std::vector<std::string> logged(const std::string& prefix);

// Hooks a probe runs inside its callbacks (after logging).
template <class Self>
struct ProbeHooks {
    std::function<void(Self&)> ready;
    std::function<void(Self&, double)> process;
    std::function<void(Self&, double)> physics;
    std::function<void(Self&, const engine::Ref<engine::InputEvent>&)> input;
    std::function<void(Self&, const engine::Ref<engine::InputEvent>&)> unhandled_input;
    std::function<void(Self&)> exit;
};

// A node that registers and logs every callback: processing of all kinds
// switches on by itself when it becomes ready.
class TreeProbe : public engine::Node {
    VX_CLASS(TreeProbe, engine::Node)

  public:
    void _enter_tree() override;
    void _exit_tree() override;
    void _ready() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;
    void _input(const engine::Ref<engine::InputEvent>& event) override;
    void _unhandled_input(const engine::Ref<engine::InputEvent>& event) override;

    ProbeHooks<TreeProbe> hooks;
    ~TreeProbe() override;

    static void _bind_methods(engine::ClassBuilder<TreeProbe>& c);
};

// A node that overrides _process without registering it (and registers
// only _ready): its processing is switched on by the override alone.
class QuietProbe : public engine::Node {
    VX_CLASS(QuietProbe, engine::Node)

  public:
    void _ready() override;
    void _process(double delta) override;

    static void _bind_methods(engine::ClassBuilder<QuietProbe>& c);
};

// A drawn 2D node that logs its _draw.
class DrawProbe : public engine::Node2D {
    VX_CLASS(DrawProbe, engine::Node2D)

  public:
    void _draw() override;
    void _process(double delta) override;
    std::function<void(DrawProbe&)> on_process;

    static void _bind_methods(engine::ClassBuilder<DrawProbe>& c);
};

// A control that logs its GUI input and may accept it.
class GuiProbe : public engine::Control {
    VX_CLASS(GuiProbe, engine::Control)

  public:
    void _gui_input(const engine::Ref<engine::InputEvent>& event) override;
    bool accept = false;

    static void _bind_methods(engine::ClassBuilder<GuiProbe>& c);
};

void register_probe_classes();

// A test with a fresh scene tree (started, physics at 60 per second), the
// manual clock at 0, an empty input map and input state, and captured output.
class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    template <class T = TreeProbe>
    T* make(const std::string& name) {
        T* node = engine::make_object<T>();
        node->set_name(name);
        return node;
    }
    engine::Window* root() const { return tree->get_root(); }
    // One frame of exactly one physics step.
    bool frame() { return tree->step(); }

    engine::OutputCapture out;
    std::unique_ptr<engine::SceneTree> tree;
};

}  // namespace enginetest
