#pragma once

namespace vx {

// Whether the local player sees a ship, and how opaquely it is drawn: 1.0
// fully, 0.4 faintly (a cloaked ship seen by a teammate or through a
// detector), 0.0 hidden.
struct ShipVisibility {
    bool visible = false;
    float alpha = 0.0f;

    bool operator==(const ShipVisibility&) const = default;
};

}  // namespace vx
