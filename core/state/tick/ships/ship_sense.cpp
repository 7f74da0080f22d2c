#include "core/state/tick/ships/ship_sense.hpp"

#include <algorithm>
#include <variant>

#include "core/def/registry.hpp"
#include "core/spatial/spatial_grid.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/teams.hpp"
#include "core/state/world_state.hpp"
#include "core/util/worker_pool.hpp"

namespace vx {

namespace {

// Extra reach of the grid query around a ship's collider.
constexpr float kQueryMargin = 5.0f;


bool fired_by(const CombatId& owner, const Ship& ship) {
    if (ship.kind == ShipKind::Ai) {
        const auto* ai = std::get_if<CombatId::Ai>(&owner.value);
        return ai != nullptr && ai->id == ship.id;
    }
    const auto* player = std::get_if<CombatId::Player>(&owner.value);
    return player != nullptr && player->id == ship.id;
}

}  // namespace

bool is_projectile_candidate(const WorldState& world, const Ship& ship, std::size_t index) {
    if (index >= world.projectiles.size()) return false;
    const Projectile& projectile = world.projectiles[index];
    if (projectile.is_dead()) return false;
    const auto& behavior = projectile.behavior.value;
    if (!std::holds_alternative<ProjectileBehavior::Bullet>(behavior) &&
        !std::holds_alternative<ProjectileBehavior::Homing>(behavior)) {
        return false;
    }
    if (!teams_hostile(projectile.team, ship.team)) return false;
    return !fired_by(projectile.owner, ship);
}

void collect_projectile_candidates(std::vector<std::uint32_t>& candidates, const WorldState& world,
                                   const Ship& ship) {
    std::erase_if(candidates,
                  [&](std::uint32_t index) { return !is_projectile_candidate(world, ship, index); });
}

bool sense_ship(const SenseContext& context, std::size_t index, ShipSense& out) {
    const Ship& ship = context.world.ships[index];
    out.sensed = ship.is_alive();
    out.nearby_projectiles.clear();
    out.nearby_probes.clear();
    out.delayed_position.reset();
    out.snapshot = &context.snapshot;
    out.ship_def = nullptr;
    out.shield_def = nullptr;
    out.capacitor_def = nullptr;
    out.generator_def = nullptr;
    out.gun_defs.clear();
    out.turret_defs.clear();
    out.missile_defs.clear();
    if (!out.sensed) return false;

    const ShipDef& hull = context.registry.ship(ship.ship_def_id);
    out.ship_def = &hull;
    out.shield_def = context.registry.find_shield(ship.shield_id);
    out.capacitor_def = context.registry.find_capacitor(ship.capacitor_id);
    out.generator_def = context.registry.find_generator(ship.generator_id);
    for (const GunMount& mount : ship.guns) out.gun_defs.push_back(context.registry.find_gun(mount.gun_id));
    for (const GunMount& mount : ship.turrets) out.turret_defs.push_back(context.registry.find_gun(mount.gun_id));
    for (const MissileRack& rack : ship.racks) {
        out.missile_defs.push_back(context.registry.find_missile(rack.missile_id));
    }

    context.projectile_grid.query(ship.x, ship.y, hull.collider_radius + kQueryMargin, out.nearby_projectiles);
    collect_projectile_candidates(out.nearby_projectiles, context.world, ship);
    const std::optional<std::uint64_t> local_player = context.config.local_player;
    for (const std::uint32_t index : out.nearby_projectiles) {
        const Projectile& projectile = context.world.projectiles[index];
        const auto* owner = std::get_if<CombatId::Player>(&projectile.owner.value);
        const bool local_shot = local_player.has_value() && owner != nullptr && owner->id == *local_player;
        out.nearby_probes.push_back(ProjectileProbe{projectile.x, projectile.y, projectile.radius, local_shot});
    }

    out.observer = SenseObserver{ship.id, ship.team, ship.kind == ShipKind::Ai, ship.detector_active};
    if (context.config.local_player.has_value()) {
        out.delayed_position = context.snapshot.delayed_position(index);
    }
    return true;
}

void sense_ships(const WorldState& world, const DefRegistry& registry, const SpatialGrid& projectile_grid,
                 const SimConfig& config, SenseSnapshot& snapshot, std::vector<ShipSense>& senses,
                 WorkerPool& pool) {
    const std::size_t count = world.ships.size();
    snapshot.begin(world);
    senses.resize(count);
    const SenseContext context{world, registry, projectile_grid, config, snapshot};
    // Each task writes only its own ship's view and sense; the lock lookups
    // that read other ships' views run after the pass has been joined.
    pool.for_each(
        count,
        [&](std::size_t i) {
            snapshot.capture_ship(world, config, i);
            sense_ship(context, i, senses[i]);
        },
        kParallelSensingMinShips);
}

}  // namespace vx
