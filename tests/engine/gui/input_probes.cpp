/*
 * Turns what the GUI does to test controls into lines of text in one process-wide log, which tests
 * compare whole or by prefix. Signals arrive through callables connected in the constructor and
 * virtual calls through overrides. Both append at the end, so the log keeps the order in which
 * things happened across all probes. Nothing here empties the log, so a test has to clear it
 * before the steps it wants to check.
 */
#include "tests/engine/gui/input_probes.hpp"

#include <fmt/format.h>

#include "engine/input/input_event_key.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/input/input_event_mouse_motion.hpp"
#include "engine/object/class_db.hpp"
#include "engine/variant/callable.hpp"

namespace enginetest::gui {

// Built on the first call and returned by reference, so callers can also clear it.
std::vector<std::string>& gui_log() {
    static std::vector<std::string> log;
    return log;
}

// The prefix is cut off: with "gui:", the entry "gui:A press 1 (5,5)" comes back as "A press 1
// (5,5)". Order is kept.
std::vector<std::string> gui_logged(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& entry : gui_log()) {
        if (entry.starts_with(prefix)) out.push_back(entry.substr(prefix.size()));
    }
    return out;
}

// Tries each event type in turn, since a cast that does not fit gives null. Positions are the
// event's own, so the text shows the coordinates the receiver was handed. Only a key release gets
// a suffix, " up".
std::string describe(const engine::Ref<engine::InputEvent>& event) {
    if (const auto* button = engine::cast_to<engine::InputEventMouseButton>(event.ptr())) {
        return fmt::format("{} {} ({},{})", button->is_pressed() ? "press" : "release",
                           static_cast<int>(button->get_button_index()), button->get_position().x,
                           button->get_position().y);
    }
    if (const auto* motion = engine::cast_to<engine::InputEventMouseMotion>(event.ptr())) {
        return fmt::format("motion ({},{})", motion->get_position().x, motion->get_position().y);
    }
    if (const auto* key = engine::cast_to<engine::InputEventKey>(event.ptr())) {
        return fmt::format("key {}{}", static_cast<long long>(key->get_keycode()),
                           key->is_pressed() ? "" : " up");
    }
    return "event";
}

InputProbe::InputProbe() {
    // `what` is kept as a bare pointer, so pass string literals only. The name is read when the
    // signal fires, which lets a probe be named after construction.
    const auto note = [this](const char* what) {
        return engine::Callable::from_function(
            what,
            [this, what](std::span<const engine::Variant>) {
                gui_log().push_back(std::string(what) + ":" + get_name().str());
                return engine::Variant();
            },
            this);
    };
    connect("mouse_entered", note("enter"));
    connect("mouse_exited", note("exit"));
    connect("focus_entered", note("focus"));
    connect("focus_exited", note("unfocus"));
}

void InputProbe::_gui_input(const engine::Ref<engine::InputEvent>& event) {
    // Logged before accepting, so an accepted event still shows up.
    gui_log().push_back("gui:" + get_name().str() + " " + describe(event));
    if (accept) accept_event();
}

engine::Variant InputProbe::_get_drag_data(engine::Vector2 at_position) {
    gui_log().push_back(fmt::format("get_drag:{} ({},{})", get_name().str(), at_position.x,
                                    at_position.y));
    if (make_preview) set_drag_preview(make_preview());
    return drag_data;
}

bool InputProbe::_can_drop_data(engine::Vector2, const engine::Variant& data) const {
    gui_log().push_back("can_drop:" + get_name().str());
    // With no `takes` set the probe refuses everything; the check also keeps an empty
    // std::function from being called, which would throw.
    return takes && takes(data);
}

void InputProbe::_drop_data(engine::Vector2 at_position, const engine::Variant& data) {
    gui_log().push_back(fmt::format("drop:{} ({},{})", get_name().str(), at_position.x,
                                    at_position.y));
    dropped.push_back(data);
}

void InputProbe::_bind_methods(engine::ClassBuilder<InputProbe>& c) {
    c.virtual_method("_gui_input", &InputProbe::_gui_input, {"event"});
    c.virtual_method("_get_drag_data", &InputProbe::_get_drag_data, {"at_position"});
    c.virtual_method("_can_drop_data", &InputProbe::_can_drop_data, {"at_position", "data"});
    c.virtual_method("_drop_data", &InputProbe::_drop_data, {"at_position", "data"});
}

void UnhandledProbe::_unhandled_input(const engine::Ref<engine::InputEvent>& event) {
    gui_log().push_back("unhandled:" + describe(event));
}

void UnhandledProbe::_bind_methods(engine::ClassBuilder<UnhandledProbe>& c) {
    c.virtual_method("_unhandled_input", &UnhandledProbe::_unhandled_input, {"event"});
}

void register_input_probes() {
    // The static's initializer runs once per process, so every test can call this without
    // registering the classes again.
    static const bool done = [] {
        engine::ClassDB::register_class<InputProbe>();
        engine::ClassDB::register_class<UnhandledProbe>();
        return true;
    }();
    static_cast<void>(done);
}

}  // namespace enginetest::gui
