#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "core/def/identities.hpp"

namespace vx {

// What kind of projectile a projectile is, with the state of that kind. The
// alternatives are in wire order (0 Bullet ... 4 Pulse).
struct ProjectileBehavior {
    // A gun shot: flies straight.
    struct Bullet {
        bool operator==(const Bullet&) const = default;
    };
    // A missile: turns towards its target by at most `turn_rate` rad/s;
    // without a target it flies straight.
    struct Homing {
        std::optional<CombatId> target;
        float turn_rate = 0.0f;
        bool operator==(const Homing&) const = default;
    };
    // A mine: cannot detonate while deploying.
    struct Mine {
        bool deploying = false;
        float deploy_timer = 0.0f;
        bool operator==(const Mine&) const = default;
    };
    // A flare: while `countdown` is strictly between 0 and 1 it may lure
    // missiles aimed at its owner away, each with `decoy_chance` per tick.
    struct Flare {
        float decoy_chance = 0.0f;
        float period = 0.0f;
        float countdown = 0.0f;
        bool operator==(const Flare&) const = default;
    };
    // An expanding ring that stuns every hostile ship it reaches, once;
    // `hit` lists the ships it has already stunned.
    struct Pulse {
        float pulse_radius = 0.0f;
        float growth = 0.0f;
        float max_radius = 0.0f;
        std::vector<CombatId> hit;
        bool operator==(const Pulse&) const = default;
    };

    std::variant<Bullet, Homing, Mine, Flare, Pulse> value;

    bool operator==(const ProjectileBehavior&) const = default;
};

}  // namespace vx
