#pragma once

#include <cstdint>
#include <optional>

#include "core/def/identities.hpp"
#include "core/state/life_state.hpp"

namespace vx {

// A ship's life state together with the data that the zone server's AI keeps
// about it. The client reads only `life`; the rest is initialised by the
// ship constructors, redrawn on respawn and otherwise carried unchanged.
struct AiState {
    LifeState life = LifeState::Alive;
    std::optional<CombatId> target;
    float think_timer = 0.0f;
    float goal_x = 0.0f;
    float goal_y = 0.0f;
    float hold_timer = 0.0f;
    float home_x = 0.0f;
    float home_y = 0.0f;
    float turn_sign = 0.0f;
    float skill = 0.0f;
    std::uint32_t counter = 0;

    bool operator==(const AiState&) const = default;
};

}  // namespace vx
