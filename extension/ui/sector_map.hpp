#pragma once

#include <cstdint>

#include "engine/input/input_event.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/object/handle.hpp"
#include "engine/object/ref.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "extension/ui/map_canvas.hpp"

namespace vx {

// The sector map overlay, autoloaded as "SectorMap": a canvas layer above
// the HUD holding the map's drawing surface, opened and closed by the
// "open_map" action or by the scenario runner through set_open. It takes
// the zone's station and flying ship counts from the world every frame and
// redraws the map every frame while it is open. The canvas is held by a
// weak handle: the scene tree owns it, and a script may free it.
class VxSectorMap : public engine::CanvasLayer {
    VX_CLASS(VxSectorMap, engine::CanvasLayer)

  public:
    static constexpr std::int64_t kLayer = 50;

    void _ready() override;
    void _process(double delta) override;
    void _unhandled_input(const engine::Ref<engine::InputEvent>& event) override;

    void toggle();
    void set_open(bool state);
    bool is_open() const { return open_; }
    std::int64_t displayed_station_count() const { return station_count_; }
    std::int64_t displayed_ship_count() const { return ship_count_; }

    // The canvas while it exists; null before the ready step or once freed.
    MapCanvas* canvas() const { return canvas_.get(); }

    static void _bind_methods(engine::ClassBuilder<VxSectorMap>& c);

  private:
    bool open_ = false;
    std::int64_t station_count_ = 0;
    std::int64_t ship_count_ = 0;
    engine::Handle<MapCanvas> canvas_;
};

}  // namespace vx
