/*
 * Builds a fresh engine state around each GUI test and takes it down afterwards. The clock, input,
 * input map and message queue are singletons shared between tests, so both ends reset them.
 */
#include "tests/support/gui/gui_test.hpp"

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/main/engine.hpp"
#include "engine/main/message_queue.hpp"
#include "engine/os/time.hpp"

namespace vxtest {

void GuiTest::SetUp() {
    engine::Time::get_singleton()->use_manual_clock(0);
    engine::Engine::get_singleton()->reset_frame_state();
    engine::Engine::get_singleton()->set_physics_ticks_per_second(60);
    engine::Input::get_singleton()->reset();
    engine::InputMap::get_singleton()->clear();
    engine::InputMap::get_singleton()->load_default();
    engine::MessageQueue::get_singleton()->clear();
    tree = std::make_unique<engine::SceneTree>();
    tree->get_root()->set_size({1280.0f, 720.0f});
    tree->initialize();
    // GuiInput keeps a reference to the tree, so the tree has to exist first.
    input = std::make_unique<GuiInput>(*tree);
}

void GuiTest::TearDown() {
    // Dropped before the tree it refers to.
    input.reset();
    tree.reset();
    engine::MessageQueue::get_singleton()->flush();
    engine::MessageQueue::get_singleton()->clear();
    engine::Input::get_singleton()->reset();
    engine::InputMap::get_singleton()->clear();
    engine::Time::get_singleton()->use_system_clock();
}

}  // namespace vxtest
