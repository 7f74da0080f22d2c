#pragma once

#include <cstdint>
#include <span>

namespace vx {

// The station callbacks of the zone: what happens to a station's look when
// it is captured, hit, destroyed, fires a turret or changes whom it shoots
// on sight. Stations are named by their normalised packed id. The client's
// station spawner implements it; the simulation itself calls none of them
// and reports the same happenings as tick events instead.
class StationEvents {
  public:
    virtual ~StationEvents() = default;

    virtual void on_captured(std::int64_t packed_id, std::int64_t new_team) = 0;
    virtual void on_hit(std::int64_t packed_id) = 0;
    virtual void on_destroyed(std::int64_t packed_id) = 0;
    virtual void on_turret_fired(std::int64_t packed_id, float rotation) = 0;
    virtual void update_kill_on_sight(std::int64_t packed_id, std::span<const std::uint64_t> player_ids) = 0;
};

}  // namespace vx
