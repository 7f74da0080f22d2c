#pragma once

#include "engine/object/class_builder.hpp"
#include "engine/scene/canvas_layer.hpp"

namespace vx {

// A debug overlay a scene can put on top of the game: a toggle button
// ("%SpawnState") and a ship-id field ("%ShipId"). Turning the toggle on
// asks for a ship of that id (spawn_requested), turning it off for its
// removal (kill_requested); whoever places the overlay wires the signals.
// Both children are required: a missing one ends the call with the engine's
// missing-node error and nothing is emitted.
class VxDebugMenu : public engine::CanvasLayer {
    VX_CLASS(VxDebugMenu, engine::CanvasLayer)

  public:
    void _on_spawn_state();
    void _ready() override;

    static void _bind_methods(engine::ClassBuilder<VxDebugMenu>& c);
};

}  // namespace vx
