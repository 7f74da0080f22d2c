#pragma once

// A test with a fresh scene tree (started, physics at 60 per second), the
// manual clock at 0, captured output and the extension's classes
// registered. add_autoload() adds a node under the root as the game project
// autoloads it: before anything is ready, so every autoload finds the others
// in its ready step.

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

    engine::OutputCapture out;
    std::unique_ptr<engine::SceneTree> tree;
};

}  // namespace worldtest
