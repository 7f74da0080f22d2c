/*
 * Button presses arrive through the bound methods, which move the selection with step, log it and
 * refresh the scene. The selected type is the only state, so its place in the list is searched for
 * again on each step. The ready step refreshes once too, so the scene matches the starting type
 * before any press.
 */
#include "extension/ui/ship_selector.hpp"

#include <fmt/format.h>

#include "engine/gui/button.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/callable.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

void VxShipSelector::_ready() {
    if (auto* prev = find_ui_node<engine::Button>(*this, "%PrevShip")) {
        // The connection is by name, so the string must match the method registered in
        // _bind_methods.
        prev->connect("pressed", engine::Callable(this, "_prev_ship"));
    }
    if (auto* next = find_ui_node<engine::Button>(*this, "%NextShip")) {
        next->connect("pressed", engine::Callable(this, "_next_ship"));
    }
    update_display();
}

void VxShipSelector::step(int by) {
    constexpr int count = static_cast<int>(VALID_SHIPS.size());
    // A type that is not in the list counts as the first entry.
    int at = 0;
    for (int i = 0; i < count; ++i) {
        if (VALID_SHIPS[static_cast<std::size_t>(i)].ship_type == ship_) at = i;
    }
    // Adding count keeps the remainder from going negative for a step back: from index 0, (0 - 1 +
    // 4) % 4 is 3, type 7. From index 3 forward, (3 + 1 + 4) % 4 is 0, type 3.
    ship_ = VALID_SHIPS[static_cast<std::size_t>((at + by + count) % count)].ship_type;
}

void VxShipSelector::_next_ship() {
    step(1);
    engine::print(fmt::format("[ShipSelector] next \u2192 ship={}", ship_));
    update_display();
}

void VxShipSelector::_prev_ship() {
    step(-1);
    engine::print(fmt::format("[ShipSelector] prev \u2192 ship={}", ship_));
    update_display();
}

void VxShipSelector::update_display() {
    if (!is_inside_tree()) return;
    const std::int32_t shown = ship_;
    for (const ShipChoice& choice : VALID_SHIPS) {
        if (auto* node = find_ui_node<engine::Node2D>(*this, choice.node)) {
            node->set_visible(choice.ship_type == shown);
        } else {
            // A missing node is only logged, so the remaining ships are still shown or hidden.
            engine::print(fmt::format("[ShipSelector] show_ship: node '{}' not found for ship_id={}",
                                      choice.node, choice.ship_type));
        }
    }
}

void VxShipSelector::_bind_methods(engine::ClassBuilder<VxShipSelector>& c) {
    c.doc("Ship selector panel \u2014 prev/next cycling through valid ship types.");
    c.method("get_ship", &VxShipSelector::get_ship);
    c.method("_next_ship", &VxShipSelector::_next_ship);
    c.method("_prev_ship", &VxShipSelector::_prev_ship);
    c.method("update_display", &VxShipSelector::update_display);
    c.virtual_method("_ready", &VxShipSelector::_ready);
}

}  // namespace vx
