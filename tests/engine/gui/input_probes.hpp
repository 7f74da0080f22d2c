#pragma once

// Controls that log what the GUI hands them, for the routing, button and
// drag-and-drop tests: every event with the position it arrived at, hover
// and focus changes, and drag-and-drop calls.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/control.hpp"
#include "engine/scene/node.hpp"

namespace enginetest::gui {

// What every probe saw, in order: "gui:A press 1 (5,5)", "enter:A", ...
std::vector<std::string>& gui_log();
// The log entries that start with `prefix`.
std::vector<std::string> gui_logged(const std::string& prefix);

// A control that logs its GUI events, hover and focus, and can accept the
// events and act as a drag source and a drop target.
class InputProbe : public engine::Control {
    VX_CLASS(InputProbe, engine::Control)

  public:
    InputProbe();
    void _gui_input(const engine::Ref<engine::InputEvent>& event) override;
    engine::Variant _get_drag_data(engine::Vector2 at_position) override;
    bool _can_drop_data(engine::Vector2 at_position, const engine::Variant& data) const override;
    void _drop_data(engine::Vector2 at_position, const engine::Variant& data) override;

    bool accept = false;
    // The drag data it offers (nil: none) and a preview made for it.
    engine::Variant drag_data;
    std::function<engine::Control*()> make_preview;
    // What it takes when dropped on.
    std::function<bool(const engine::Variant&)> takes;
    std::vector<engine::Variant> dropped;

    static void _bind_methods(engine::ClassBuilder<InputProbe>& c);
};

// A node that logs what reaches _unhandled_input.
class UnhandledProbe : public engine::Node {
    VX_CLASS(UnhandledProbe, engine::Node)

  public:
    void _unhandled_input(const engine::Ref<engine::InputEvent>& event) override;

    static void _bind_methods(engine::ClassBuilder<UnhandledProbe>& c);
};

// Describes an event the way the log does ("press 1 (5,5)", "motion (3,4)", "key 65").
std::string describe(const engine::Ref<engine::InputEvent>& event);

void register_input_probes();

}  // namespace enginetest::gui
