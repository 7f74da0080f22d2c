#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/object/object.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "tests/support/gui/gui_input.hpp"

namespace vxtest {

// A GUI test: a fresh, started scene tree (a 1280 x 720 root, physics at 60
// per second, the manual clock at 0), the engine's built-in input actions
// and nothing else in the input map, a clean input state, captured output,
// and `input` to drive it.
class GuiTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new node of class T named `name`, added under `parent` (the root
    // when null).
    template <class T>
    T* add(const std::string& name, engine::Node* parent = nullptr) {
        T* node = engine::make_object<T>();
        node->set_name(name);
        (parent ? parent : root())->add_child(node);
        return node;
    }
    engine::Window* root() const { return tree->get_root(); }
    void frame() { tree->step(); }

    engine::OutputCapture out;
    std::unique_ptr<engine::SceneTree> tree;
    std::unique_ptr<GuiInput> input;
};

}  // namespace vxtest
