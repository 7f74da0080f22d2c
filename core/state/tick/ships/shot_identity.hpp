#pragma once

#include "core/def/identities.hpp"
#include "core/state/ship.hpp"

namespace vx {

// The identity of a ship's next shot, missile or special use: owner Player
// with the ship's id (AI ships and drones included) and the ship's shot
// sequence, which then advances (wrapping at 32 bits). Guns, turrets,
// missiles and specials share the one counter.
inline FireId take_shot_id(Ship& ship) {
    const std::uint32_t seq = ship.shot_seq;
    ship.shot_seq = seq + 1u;
    return FireId{IdOwner{IdOwner::Player{ship.id}}, seq};
}

}  // namespace vx
