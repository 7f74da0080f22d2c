/*
 * Turns presses of one toggle button into spawn or kill signals. The menu keeps no state: the
 * button's pressed state picks the signal.
 */
#include "extension/ui/debug_menu.hpp"

#include <cstdint>

#include "core/util/math.hpp"
#include "engine/gui/button.hpp"
// spin_box.hpp uses LineEdit without including it.
#include "engine/gui/line_edit.hpp"
#include "engine/gui/spin_box.hpp"
#include "engine/variant/callable.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

void VxDebugMenu::_ready() {
    // The button has to be in toggle mode, or its pressed state could not tell on from off.
    require_ui_node<engine::Button>(*this, "%SpawnState")
        .connect("pressed", engine::Callable(this, "_on_spawn_state"));
}

void VxDebugMenu::_on_spawn_state() {
    // A toggle button has already flipped its state when "pressed" arrives.
    if (!require_ui_node<engine::Button>(*this, "%SpawnState").is_pressed()) {
        emit_signal("kill_requested");
        return;
    }
    const double value = require_ui_node<engine::SpinBox>(*this, "%ShipId").get_value();
    // The field holds a double and the signal carries a 64-bit integer. A value beyond that range
    // is saturated, where a plain cast would be undefined.
    emit_signal("spawn_requested", saturating_cast<std::int64_t>(value));
}

void VxDebugMenu::_bind_methods(engine::ClassBuilder<VxDebugMenu>& c) {
    c.doc("Debug overlay \u2014 spawn/kill toggle.");
    c.method("_on_spawn_state", &VxDebugMenu::_on_spawn_state);
    c.signal<std::int64_t>("spawn_requested", {"ship_id"});
    c.signal("kill_requested");
    c.virtual_method("_ready", &VxDebugMenu::_ready);
}

}  // namespace vx
