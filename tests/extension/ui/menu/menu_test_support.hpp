#pragma once

// Shared pieces of the menu tests: the GUI fixture with the extension's
// classes registered and the game project mounted as "res://", loading the
// project's own scene files, recording signals and sound plays, and the
// screen centre of a control for driving the mouse.

#include <string>
#include <vector>

#include "engine/object/object.hpp"
#include "engine/scene/control.hpp"
#include "engine/scene/node.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/variant.hpp"
#include "tests/support/gui/gui_test.hpp"

namespace menutest {

// Every emission of one signal, with its arguments.
struct SignalLog {
    std::vector<std::vector<engine::Variant>> calls;
    std::size_t count() const { return calls.size(); }
};

class MenuTest : public vxtest::GuiTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh instance of the game project's scene at `path` (res://...),
    // not yet in the tree; fails the test when it does not load.
    engine::Node* instance(const std::string& path);
    // The same, added under the root (so it is ready).
    engine::Node* add_scene(const std::string& path);

    // Records every emission of `signal` of `object` into the returned log,
    // which lives as long as the test.
    SignalLog& record(engine::Object& object, const std::string& signal);

    // The unique names of the AudioStreamPlayers played since the last
    // clear_plays, in order, each with the position it started from.
    std::vector<std::string> plays() const;
    std::vector<double> play_positions() const;
    void clear_plays();

    // The label colour the menu code wrote, read back by property path.
    static engine::Variant font_color(const engine::Node& label);

    static engine::Vector2 centre(const engine::Control& control);

  private:
    std::vector<std::unique_ptr<SignalLog>> logs_;
};

}  // namespace menutest
