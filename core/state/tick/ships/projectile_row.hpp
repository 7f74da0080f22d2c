#pragma once

#include <cstdint>
#include <optional>

#include "core/state/teams.hpp"

namespace vx {

struct Projectile;
struct Ship;

// What the sensing pass needs of one projectile, taken once per tick before
// the pass: where it is, how large, whose and whether it can hit ships at
// all. A busy zone has ten thousand shots in flight and every ship checks
// dozens of them, so the pass reads these 24-byte rows (which stay in a
// core's cache) instead of the full records; the sequential steps after the
// pass then write the records without the worker threads holding copies
// of them.
struct ProjectileRow {
    enum class Owner : std::uint8_t { Other, Player, Ai };

    std::uint64_t owner_id = 0;  // the Player or Ai id, 0 for any other owner
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    std::uint8_t team = 0;
    Owner owner = Owner::Other;
    bool hittable = false;    // alive, and a gun shot or a missile
    bool local_shot = false;  // fired by the local player: judged at the delayed position
};

// The row of `projectile`, with `local_player` the local player's id if
// one is set.
ProjectileRow projectile_row(const Projectile& projectile, std::optional<std::uint64_t> local_player);

// Who a ship is to the projectiles around it: its team, and the owner its
// own shots carry (an AI ship's as an Ai owner, any other ship's as a
// Player owner; the same number under the other kind is not its own).
struct ProjectileTarget {
    std::uint64_t id = 0;
    ProjectileRow::Owner own_shots = ProjectileRow::Owner::Player;
    std::uint8_t team = 0;
};

ProjectileTarget projectile_target(const Ship& ship);

// Whether the projectile of `row` may hit `target`: hittable, of a team
// hostile to the target's, and not fired by the target itself.
inline bool row_may_hit(const ProjectileRow& row, const ProjectileTarget& target) {
    // Evaluated in full, without branches: the sensing pass filters tens of
    // thousands of rows per tick with no pattern to predict.
    const bool own = (row.owner == target.own_shots) & (row.owner_id == target.id);
    return row.hittable & teams_hostile(row.team, target.team) & !own;
}

}  // namespace vx
