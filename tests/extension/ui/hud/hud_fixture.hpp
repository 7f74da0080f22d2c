#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/node.hpp"
#include "tests/support/gui/gui_test.hpp"

namespace vxtest {

// A GUI test with the game's classes registered and "res://" mounted on the
// game project, plus a builder for widget scenes: children owned by the
// widget under unique names, as the game's scene files make them.
class HudTest : public GuiTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A child of class T named `name` under `parent`, owned by `owner` and
    // unique in it, so "%name" finds it from the owner.
    template <class T>
    T* unique_child(engine::Node* owner, const std::string& name, engine::Node* parent = nullptr) {
        T* node = engine::make_object<T>();
        node->set_name(name);
        (parent ? parent : owner)->add_child(node);
        node->set_owner(owner);
        node->set_unique_name_in_owner(true);
        return node;
    }

    static std::filesystem::path source_dir();

  private:
    std::string previous_mount_;
};

}  // namespace vxtest
