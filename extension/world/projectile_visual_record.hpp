#pragma once

#include <cstdint>
#include <string>

namespace vx {

// What a projectile visual is created from: which node class shows it, the
// definition it was fired from, where it starts and, for a pulse, how its
// ring grows.
struct ProjectileVisualRecord {
    enum class Kind : std::uint8_t { GunShot = 0, Missile = 1, Mine = 2, Flare = 3, SpecialEffect = 4 };

    Kind kind = Kind::GunShot;
    std::string def_id;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float start_scale = 0.0f;
    float final_scale = 0.0f;
    float life_time = 0.0f;
};

}  // namespace vx
