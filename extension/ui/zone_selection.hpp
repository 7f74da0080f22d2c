#pragma once

#include <cstdint>

#include "engine/gui/h_box_container.hpp"
#include "engine/object/class_builder.hpp"

namespace vx {

// One row of the main menu's zone list: online and offline indicators, the
// zone's name, its player count and a Join button. The menu fills a freshly
// instanced row through the setters before the row is in the tree, so every
// child is found by unique name within the row's own scene. The five children
// are required: a missing one ends the call that needs it with the engine's
// missing-node error. The row keeps nothing itself; the menu binds the zone
// number to the join connection.
class VxZoneSelection : public engine::HBoxContainer {
    VX_CLASS(VxZoneSelection, engine::HBoxContainer)

  public:
    void set_zone_number(std::int32_t zone_number);
    void set_num_players(std::int32_t num_players, std::int32_t max_players);
    void set_online(bool online);
    void _on_join_pressed();
    void _ready() override;

    static void _bind_methods(engine::ClassBuilder<VxZoneSelection>& c);
};

}  // namespace vx
