#pragma once

#include <array>
#include <cstdint>

#include "engine/gui/panel_container.hpp"
#include "engine/object/class_builder.hpp"

namespace vx {

// A small panel where the player picks a ship type: previous and next
// buttons step through a fixed list of four types, and the scene's node of
// the selected type is shown while the other three are hidden. It holds only
// the selected type; whoever places it reads it through get_ship.
class VxShipSelector : public engine::PanelContainer {
    VX_CLASS(VxShipSelector, engine::PanelContainer)

  public:
    struct ShipChoice {
        std::int32_t ship_type;
        const char* node;  // unique name of the node that shows it
    };
    // In cycling order.
    static constexpr std::array<ShipChoice, 4> VALID_SHIPS{{
        {3, "%HumanHornet"},
        {15, "%AlkariDeathWing"},
        {14, "%AlkariChaser"},
        {7, "%TuskanAvenger"},
    }};

    std::int64_t get_ship() const { return ship_; }
    void _next_ship();
    void _prev_ship();
    void update_display();
    void _ready() override;

    static void _bind_methods(engine::ClassBuilder<VxShipSelector>& c);

  private:
    // Steps `by` places through VALID_SHIPS, wrapping both ways.
    void step(int by);

    std::int32_t ship_ = 3;
};

}  // namespace vx
