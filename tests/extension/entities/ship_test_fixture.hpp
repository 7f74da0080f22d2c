#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/object/object.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/call_error.hpp"
#include "engine/variant/variant.hpp"
#include "tests/support/gui/gui_test.hpp"

namespace vx::shiptest {

// The folder of this directory's fixtures (VX_SOURCE_DIR, as ctest sets it,
// or the working directory).
std::filesystem::path fixtures_dir();
std::filesystem::path game_dir();

// A started scene tree with the extension's classes registered, the core
// abort reported by the boundary, the engine's random generator seeded and
// a fixture project mounted as res://. `space` is a Node2D under the root
// that stands in for the world's ship container.
class ShipTest : public vxtest::GuiTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Mounts a folder of tests/extension/entities/fixtures as res://.
    void mount(const std::string& fixture);
    void mount_game();

    // A new node of class T under `space` (or `parent`), not yet set up.
    template <class T>
    T* spawn(engine::Node* parent = nullptr) {
        T* node = engine::make_object<T>();
        (parent ? parent : space)->add_child(node);
        return node;
    }

    // Advances `seconds` of physics frames at 60 per second.
    void run_for(double seconds);

    engine::Node2D* space = nullptr;
};

// A call by name as a script makes it, with its call error.
struct CallResult {
    engine::Variant value;
    engine::CallError error;
};
CallResult call(engine::Object& object, const char* method, std::vector<engine::Variant> args = {});

}  // namespace vx::shiptest
