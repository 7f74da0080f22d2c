#pragma once

#include <string>

namespace vx {

class VxWorld;

// Holds the zone server's last error for one scenario run. The docked
// screens take the world's error every frame for their banner, so a
// scenario that reads it seconds later would always find it gone; the runner
// moves the world's error into this latch before every scenario step, and
// the scenario helpers read and clear the latch instead.
struct ServerErrorLatch {
    std::string error;

    // Takes the world's pending error, when there is one, replacing the held one.
    void absorb(VxWorld* world);
    // The held error, cleared by this call; empty when none.
    std::string take();
};

}  // namespace vx
