#pragma once

#include <cstdint>
#include <optional>

#include "core/def/identities.hpp"

namespace vx {

struct Ship;
struct Station;
struct WorldState;

// One ship a station may shoot at, as its turrets and racks see it: who it
// is, where it is and how it moves, and its squared distance from the
// station (ranges are compared without square roots).
struct StationTarget {
    CombatId who;
    std::uint64_t ship_id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float distance_sq = 0.0f;
};

// The target of one station in one tick, shared by all its turrets and its
// rack: the nearest of its candidates, the first in ship-list order among
// equally near ones. Every weapon shoots at the nearest candidate when that
// is within its range and at nothing otherwise, so the nearest is all that
// is needed; it is found on first use only, so a station with nothing
// ready to fire never walks the ships.
//
// A candidate is a live ship that is neither cloaked nor stealthed and is
// either on the station's kill-on-sight list or of a team other than the
// station's, where neither team is 0: a team-0 station shoots only at its
// list, and ships of no team (255) are fair game for every team-owned
// station. A ship whose distance is not a number is never the target.
class StationTargets {
  public:
    // Forgets the target; the next query finds it anew for `station`.
    void reset() { searched_ = false; }

    // The nearest candidate, or null when there is none. The pointer is
    // valid until the next reset.
    const StationTarget* nearest(const WorldState& world, const Station& station);

    // The nearest candidate when it is within `range` of the station, else
    // null.
    const StationTarget* nearest_within(const WorldState& world, const Station& station,
                                        float range);

    // Whether `ship` is a candidate of `station` at all, distance aside.
    static bool is_candidate(const Station& station, const Ship& ship);

  private:
    std::optional<StationTarget> nearest_;
    bool searched_ = false;
};

}  // namespace vx
