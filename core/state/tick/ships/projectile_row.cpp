/*
 * Flattens a projectile's owner and behavior variants into plain fields, and a ship into the
 * matching owner kind, id and team, so that the hit filter can compare numbers without looking
 * into a variant.
 */
#include "core/state/tick/ships/projectile_row.hpp"

#include <variant>

#include "core/state/projectile.hpp"
#include "core/state/ship.hpp"

namespace vx {

ProjectileRow projectile_row(const Projectile& projectile, std::optional<std::uint64_t> local_player) {
    ProjectileRow row;
    row.x = projectile.x;
    row.y = projectile.y;
    row.radius = projectile.radius;
    row.team = projectile.team;
    // An owner that is neither Player nor Ai keeps the defaults Other and 0. No ship's own shots
    // are of kind Other, so such a projectile is never taken for the target's own.
    if (const auto* player = std::get_if<CombatId::Player>(&projectile.owner.value)) {
        row.owner = ProjectileRow::Owner::Player;
        row.owner_id = player->id;
        row.local_shot = local_player.has_value() && player->id == *local_player;
    } else if (const auto* ai = std::get_if<CombatId::Ai>(&projectile.owner.value)) {
        row.owner = ProjectileRow::Owner::Ai;
        row.owner_id = ai->id;
    }
    const auto& behavior = projectile.behavior.value;
    // Judged once, when the row is built: a projectile that dies later still reads as hittable
    // here.
    row.hittable = !projectile.is_dead() && (std::holds_alternative<ProjectileBehavior::Bullet>(behavior) ||
                                             std::holds_alternative<ProjectileBehavior::Homing>(behavior));
    return row;
}

ProjectileTarget projectile_target(const Ship& ship) {
    return ProjectileTarget{ship.id, ship.kind == ShipKind::Ai ? ProjectileRow::Owner::Ai : ProjectileRow::Owner::Player,
                            ship.team};
}

}  // namespace vx
