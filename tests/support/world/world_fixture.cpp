#include "support/world/world_fixture.hpp"

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/main/engine.hpp"
#include "engine/main/message_queue.hpp"
#include "engine/object/class_db.hpp"
#include "engine/os/time.hpp"
#include "extension/register_types.hpp"

namespace worldtest {

namespace {

void register_once() {
    static const bool registered = [] {
        vx::register_extension_classes();
        return true;
    }();
    (void)registered;
}

}  // namespace

void WorldTest::SetUp() {
    register_once();
    engine::Time::get_singleton()->use_manual_clock(0);
    engine::Engine::get_singleton()->reset_frame_state();
    engine::Engine::get_singleton()->set_physics_ticks_per_second(60);
    engine::Input::get_singleton()->reset();
    engine::MessageQueue::get_singleton()->clear();
    tree = std::make_unique<engine::SceneTree>();
    tree->initialize();
}

void WorldTest::TearDown() {
    tree.reset();
    engine::MessageQueue::get_singleton()->flush();
    engine::MessageQueue::get_singleton()->clear();
    engine::Input::get_singleton()->reset();
    engine::Time::get_singleton()->use_system_clock();
}

}  // namespace worldtest
