#pragma once

#include <optional>
#include <utility>

#include "core/def/identities.hpp"
#include "core/state/hash_map.hpp"

namespace vx {

struct WorldState;

// What homing missiles may know about their targets and owners in one
// tick, looked up by combat identity: where every live ship and every
// station with hull left is, whether a live ship is hidden (cloaked or
// stealthed), and whether its detector is on. Built once per tick before
// any projectile moves; with two ships of one identity the later one in the
// list counts.
class HomingTargets {
  public:
    explicit HomingTargets(const WorldState& world);

    // The position of a live ship or a station with hull, or null.
    std::optional<std::pair<float, float>> position(const CombatId& who) const;

    // Whether `who` is a live ship that is neither cloaked nor stealthed.
    bool visible_ship(const CombatId& who) const;

    // Whether `who` is a live ship with its detector on.
    bool detector_on(const CombatId& who) const;

  private:
    struct Entry {
        float x = 0.0f;
        float y = 0.0f;
        bool is_ship = false;
        bool hidden = false;
        bool detector = false;
    };
    const Entry* find(const CombatId& who) const;

    HashMap<CombatId, Entry> entries_;
};

}  // namespace vx
