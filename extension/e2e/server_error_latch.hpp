#pragma once

#include <cstdint>
#include <string>

namespace vx {

class VxWorld;

// Holds the zone server's last error for one scenario run. The runner
// copies each new error of the world into this latch before every scenario
// step, reading with its own cursor so that the docked screen's banner sees
// the same errors, and the scenario helpers read and clear the latch.
struct ServerErrorLatch {
    std::string error;
    std::uint64_t cursor = 0;

    // Copies the world's newest error, when one arrived since the last call,
    // replacing the held one.
    void absorb(VxWorld* world);
    // The held error, cleared by this call; empty when none.
    std::string take();
};

}  // namespace vx
