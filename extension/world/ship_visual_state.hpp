#pragma once

#include <cstdint>

namespace vx {

// What a ship visual shows in one physics frame: where the ship is drawn,
// its running toggles, its hull and how visible it is to the local player.
struct ShipVisualState {
    static constexpr std::uint32_t kCloak = 1u << 0;
    static constexpr std::uint32_t kStealth = 1u << 1;
    static constexpr std::uint32_t kDetector = 1u << 2;
    static constexpr std::uint32_t kRapidMissile = 1u << 3;

    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    float speed = 0.0f;
    std::uint32_t status_flags = 0;
    float hull_fraction = 1.0f;
    float alpha = 1.0f;
    bool alive = true;
    bool visible = true;
    bool is_protected = false;
};

}  // namespace vx
