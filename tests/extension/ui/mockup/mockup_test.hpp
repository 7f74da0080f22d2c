#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/object.hpp"
#include "engine/object/object_id.hpp"
#include "engine/variant/callable.hpp"
#include "engine/variant/string_name.hpp"
#include "engine/scene/control.hpp"
#include "engine/variant/call_error.hpp"
#include "engine/variant/variant.hpp"
#include "engine/variant/vector2.hpp"
#include "tests/support/gui/gui_test.hpp"

namespace vx::mockuptest {

// A GUI test of the trade mock-up: the extension's classes registered, the
// game project mounted as res:// (its placeholder icons and panel art), and
// the captured output cleared of what registration printed.
class MockupTest : public vxtest::GuiTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Points res:// at an empty folder, so that every asset is missing.
    void mount_empty_project();

    // The scene file of the mock-up, instanced under the root, after one
    // frame (ready steps and the first layout pass done).
    engine::Control* add_mockup_scene();

    // The centre of a control on screen, for the input helpers.
    static engine::Vector2 center_of(const engine::Control& control);

  private:
    std::string empty_project_;
};

// A call by name, through the engine boundary, as a script would make it.
struct CallResult {
    engine::Variant value;
    engine::CallError error;
};
CallResult call_by_name(engine::Object& object, const char* method,
                        std::vector<engine::Variant> args = {});

// Records every emission of one signal of an object, each as its arguments.
class SignalLog {
  public:
    SignalLog(engine::Object& object, const char* signal);
    // Disconnects, when the object is still there.
    ~SignalLog();
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;
    const std::vector<std::vector<engine::Variant>>& calls() const { return calls_; }
    std::size_t count() const { return calls_.size(); }
    void clear() { calls_.clear(); }

  private:
    engine::ObjectId object_;
    engine::StringName signal_;
    engine::Callable callable_;
    std::vector<std::vector<engine::Variant>> calls_;
};

}  // namespace vx::mockuptest
