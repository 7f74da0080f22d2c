#include "core/state/tick/ships/ship_sense.hpp"

#include <string>
#include <vector>

#include "core/def/registry.hpp"
#include "core/spatial/spatial_grid.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/world_state.hpp"
#include "core/util/worker_pool.hpp"

namespace vx {

namespace {

// Extra reach of the grid query around a ship's collider.
constexpr float kQueryMargin = 5.0f;

// Appends the definition of the mount whose weapon is `id`, reusing the
// previous mount's when `last_id` (that mount's id) is the same.
template <class Def, class Find>
void push_def(std::vector<const Def*>& defs, const std::string*& last_id, const std::string& id, Find find) {
    defs.push_back(last_id != nullptr && *last_id == id ? defs.back() : find(id));
    last_id = &id;
}

}  // namespace

bool is_projectile_candidate(const WorldState& world, const Ship& ship, std::size_t index) {
    return index < world.projectiles.size() &&
           row_may_hit(projectile_row(world.projectiles[index], std::nullopt), projectile_target(ship));
}

bool sense_ship(const SenseContext& context, std::size_t index, ShipSense& out) {
    const Ship& ship = context.world.ships[index];
    out.sensed = ship.is_alive();
    out.nearby_projectiles.clear();
    out.nearby_probes.clear();
    out.snapshot = &context.snapshot;
    out.index = index;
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
    // Mounts of one kind usually carry the same weapon several times over:
    // an id equal to the previous mount's is not looked up again.
    const auto find_gun = [&](const std::string& id) { return context.registry.find_gun(id); };
    const auto find_missile = [&](const std::string& id) { return context.registry.find_missile(id); };
    const std::string* last_id = nullptr;
    for (const GunMount& mount : ship.guns) push_def(out.gun_defs, last_id, mount.gun_id, find_gun);
    last_id = nullptr;
    for (const GunMount& mount : ship.turrets) push_def(out.turret_defs, last_id, mount.gun_id, find_gun);
    last_id = nullptr;
    for (const MissileRack& rack : ship.racks) push_def(out.missile_defs, last_id, rack.missile_id, find_missile);

    context.projectile_grid.query(ship.x, ship.y, hull.collider_radius + kQueryMargin, out.nearby_projectiles);
    // Keeps, in grid order, the candidates that may hit this ship, then
    // takes a probe of each. About half of them pass, with no pattern, so
    // the compaction writes every candidate and advances past the kept ones
    // instead of branching.
    const std::vector<ProjectileRow>& rows = context.snapshot.projectile_rows();
    const ProjectileTarget target = projectile_target(ship);
    std::vector<std::uint32_t>& nearby = out.nearby_projectiles;
    std::size_t kept = 0;
    for (const std::uint32_t candidate : nearby) {
        if (candidate >= rows.size()) continue;
        nearby[kept] = candidate;
        kept += row_may_hit(rows[candidate], target) ? 1 : 0;
    }
    nearby.resize(kept);
    out.nearby_probes.reserve(kept);
    for (const std::uint32_t index : nearby) {
        const ProjectileRow& row = rows[index];
        out.nearby_probes.push_back(ProjectileProbe{row.x, row.y, row.radius, row.local_shot});
    }

    out.observer = SenseObserver{ship.id, ship.team, ship.kind == ShipKind::Ai, ship.detector_active};
    return true;
}

void sense_ships(const WorldState& world, const DefRegistry& registry, const SpatialGrid& projectile_grid,
                 const SimConfig& config, SenseSnapshot& snapshot, std::vector<ShipSense>& senses,
                 WorkerPool& pool) {
    const std::size_t count = world.ships.size();
    snapshot.begin(world, config);
    senses.resize(count);
    const SenseContext context{world, registry, projectile_grid, snapshot};
    // Each task writes only its own ship's view and sense; the lock lookups
    // that read other ships' views run after the pass has been joined.
    pool.for_each(
        count,
        [&](std::size_t i) {
            snapshot.capture_ship(world, i);
            sense_ship(context, i, senses[i]);
        },
        kParallelSensingMinShips, kSensingShipsPerThread);
}

}  // namespace vx
