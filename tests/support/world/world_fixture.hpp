#pragma once

// A test with a fresh scene tree (started, physics at 60 per second), the
// manual clock at 0, captured output and the extension's classes
// registered, and every input action the world reads declared as the game
// project declares it. add_autoload() adds a node under the root as the game project
// autoloads it: before anything is ready, so every autoload finds the others
// in its ready step.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/protocol/client_msg.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/transport/channel.hpp"
#include "extension/net/transport/frame_buffer.hpp"

#include "engine/object/object.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"

namespace worldtest {

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    template <class T>
    T* add_autoload(const std::string& name) {
        T* node = engine::make_object<T>();
        node->set_name(engine::StringName(name));
        root()->add_child(node);
        return node;
    }
    engine::Window* root() const { return tree->get_root(); }
    // One frame of exactly one physics step; true when quit was requested.
    bool frame() { return tree->step(); }

    // The game project's folder as res://.
    static void mount_game();
    // Every input action the world reads, as the game project declares them.
    static void add_world_actions();
    // A "GameBridge" autoload whose frames are kept for sent().
    vx::VxGameBridge* add_wired_game_bridge();
    // The messages the wired bridge sent since the last call, decoded.
    std::vector<vx::ClientMsg> sent();

    engine::OutputCapture out;
    std::unique_ptr<engine::SceneTree> tree;
    vx::Receiver<vx::FrameBuffer> bridge_frames;
};

}  // namespace worldtest
