#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/def/identities.hpp"
#include "core/state/tick/ships/lock_candidate.hpp"
#include "core/state/tick/ships/sense_snapshot.hpp"

namespace vx {

class DefRegistry;
class SpatialGrid;
class WorkerPool;
struct CapacitorDef;
struct GeneratorDef;
struct GunDef;
struct MissileDef;
struct ShieldDef;
struct ShipDef;
struct SimConfig;
struct Ship;
struct WorldState;

// Where a nearby projectile was as the tick started, read once while
// sensing so that the sequential hit test reads one compact list. The
// position and radius of a projectile do not change during the ship step;
// whether it is still live is checked on the projectile itself.
struct ProjectileProbe {
    float x = 0.0f;
    float y = 0.0f;
    float radius = 0.0f;
    bool local_shot = false;  // fired by the local player: judged at the delayed position
};

// What one ship's update needs to know about the rest of the zone, gathered
// before any ship of the tick moves, fires or takes damage: the projectiles
// that may hit it, what it may lock onto, and where it stood one
// interpolation delay ago (for judging the local player's shots). A ship
// that is destroyed or has no structure left gets no sense (`sensed` false)
// and is not updated in that tick.
//
// Lock candidates, lock targets and the delayed position are answered from
// the tick's shared snapshot with this ship as observer, during the
// sequential part of the ship step.
// The record is reused from tick to tick, so its lists keep their capacity.
struct ShipSense {
    bool sensed = false;
    // Indices into the zone's projectile list, in the grid's order.
    std::vector<std::uint32_t> nearby_projectiles;
    // One probe per entry of `nearby_projectiles`.
    std::vector<ProjectileProbe> nearby_probes;
    SenseObserver observer;
    const SenseSnapshot* snapshot = nullptr;
    std::size_t index = 0;  // the ship's place in the zone's list

    // Definitions of the ship, looked up while sensing so that the
    // sequential update does not have to. The hull is always found (sensing
    // aborts otherwise); the others are null when the registry lacks them,
    // and the update then aborts through the registry at its own step.
    const ShipDef* ship_def = nullptr;
    const ShieldDef* shield_def = nullptr;
    const CapacitorDef* capacitor_def = nullptr;
    const GeneratorDef* generator_def = nullptr;
    // The definitions of the ship's guns, turrets and missile racks, by
    // mount, resolved the same way (null where the registry lacks one).
    std::vector<const GunDef*> gun_defs;
    std::vector<const GunDef*> turret_defs;
    std::vector<const MissileDef*> missile_defs;

    // Where this ship stood one interpolation delay ago; only when a local
    // player is set.
    std::optional<std::pair<float, float>> delayed_position() const {
        if (!snapshot->has_local_player()) return std::nullopt;
        return snapshot->delayed_position(index);
    }
    // The lock target (a ship other than this one, or a station) under a key.
    std::optional<CombatId> lock_target(std::uint32_t key) const {
        return snapshot->lock_target(key, observer.id);
    }
    // The first lock candidate with that key.
    std::optional<LockCandidate> lock_candidate(std::uint32_t key) const {
        return snapshot->lock_candidate(key, observer);
    }
    // All lock candidates: ships in ship-list order, then stations.
    std::vector<LockCandidate> lock_candidates() const {
        std::vector<LockCandidate> out;
        snapshot->lock_candidates(observer, out);
        return out;
    }
};

// The read-only inputs of the sensing pass.
struct SenseContext {
    const WorldState& world;
    const DefRegistry& registry;
    const SpatialGrid& projectile_grid;  // over the projectiles at the start of the tick
    const SenseSnapshot& snapshot;  // with this ship captured
};

// Whether projectile `index` may hit `ship`: alive (not carrying the dead
// marker), a gun shot or missile, of a team hostile to the ship's, and not
// fired by the ship itself.
bool is_projectile_candidate(const WorldState& world, const Ship& ship, std::size_t index);

// Senses ship `index` into `out` (reusing its lists); returns `out.sensed`.
// Aborts through the registry when the ship's hull is unknown.
bool sense_ship(const SenseContext& context, std::size_t index, ShipSense& out);

// Below this many ships the sensing pass runs on the calling thread alone.
// Sensing a ship is a few hundred nanoseconds of work over data that the
// sequential steps around the pass write every tick, so handing ships to
// other cores pays only when the cores' wake-up and the traffic between
// their caches are spread over many ships: on a 15-core machine the parallel
// pass breaks even at about a thousand ships and halves the tick at three
// thousand.
inline constexpr std::size_t kParallelSensingMinShips = 1024;
// Ships per thread once the pass runs in parallel.
inline constexpr std::size_t kSensingShipsPerThread = 32;

// The parallel pass: captures every ship into `snapshot` and senses it, one
// task per ship on `pool`, and returns when all are done. `senses` gets one
// entry per ship in list order. Nothing of the zone is changed; an abort in
// any task is rethrown here.
void sense_ships(const WorldState& world, const DefRegistry& registry, const SpatialGrid& projectile_grid,
                 const SimConfig& config, SenseSnapshot& snapshot, std::vector<ShipSense>& senses,
                 WorkerPool& pool);

}  // namespace vx
