#include "support/world/world_fixture.hpp"

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/main/engine.hpp"
#include "engine/main/message_queue.hpp"
#include "engine/object/class_db.hpp"
#include "engine/os/time.hpp"
#include "engine/project/project_settings.hpp"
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
    add_world_actions();
    engine::MessageQueue::get_singleton()->clear();
    tree = std::make_unique<engine::SceneTree>();
    tree->initialize();
}

void WorldTest::mount_game() { engine::ProjectSettings::get_singleton()->set_resource_path(VX_GAME_DIR); }

void WorldTest::add_world_actions() {
    static const char* const kActions[] = {"steer_left",  "steer_right",  "accelerate",      "deaccelerate",
                                           "afterburners", "fire_gun",    "fire_missile",    "next_target",
                                           "previous_target", "dock",     "debug_server_pos"};
    engine::InputMap* map = engine::InputMap::get_singleton();
    for (const char* action : kActions) {
        if (!map->has_action(action)) map->add_action(action);
    }
}

vx::VxGameBridge* WorldTest::add_wired_game_bridge() {
    auto* bridge = add_autoload<vx::VxGameBridge>("GameBridge");
    auto [tx, rx] = vx::make_channel<vx::FrameBuffer>();
    bridge->set_sender(std::move(tx));
    bridge_frames = std::move(rx);
    return bridge;
}

std::vector<vx::ClientMsg> WorldTest::sent() {
    std::vector<vx::ClientMsg> messages;
    for (const auto& frame : bridge_frames.drain()) {
        auto decoded = vx::ClientMsg::deserialize(frame.bytes());
        EXPECT_TRUE(decoded.ok());
        if (decoded.ok()) messages.push_back(std::move(decoded.value()));
    }
    return messages;
}

void WorldTest::TearDown() {
    tree.reset();
    engine::InputMap::get_singleton()->clear();
    engine::MessageQueue::get_singleton()->flush();
    engine::MessageQueue::get_singleton()->clear();
    engine::Input::get_singleton()->reset();
    engine::Time::get_singleton()->use_system_clock();
}

}  // namespace worldtest
