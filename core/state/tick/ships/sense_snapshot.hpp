#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/def/identities.hpp"
#include "core/state/tick/ships/lock_candidate.hpp"
#include "core/state/tick/ships/projectile_row.hpp"

namespace vx {

struct SimConfig;
struct WorldState;

// The sensing ship's own values that decide what it may lock onto.
struct SenseObserver {
    std::uint64_t id = 0;
    std::uint8_t team = 0;
    bool is_ai = false;  // kind Ai: locks only hostile stations (or those that hunt it)
    bool detector_active = false;

    bool operator==(const SenseObserver&) const = default;
};

// How every ship and station looks to the other ships at the start of the
// ship step, taken once per tick before any ship moves. Every ship's lock
// candidates and lock targets are answered from it.
//
// The candidates of one ship differ from another's only by a filter on the
// observer (its id, team, kind and detector), so instead of every ship
// building its own list and map of every other ship (quadratic in ships per
// tick), this view holds each object once with an index by lock key, and the
// lookups apply the observer's filter. The answers are exactly those of the
// per-ship lists: candidates ships first in ship-list order, then stations
// in station-list order; for lock targets, the later entry under a key wins.
//
// It also holds a compact row of every projectile, by list index, for the
// hit candidates of each ship.
//
// Filling: `begin` sizes the view and takes the stations, the projectiles
// and the key index; `capture_ship` then takes one ship and may run for
// different ships on different threads at once.
//
// Where a ship is seen (one interpolation delay back along its position
// history, or where it stands when it has none) is worked out only when a
// lookup first needs it: most ships of a tick are never a lock candidate
// anyone asks for, and their own delayed position matters only when a
// local player's shot is near them. The histories and the clock do not
// change during the ship step, so a late answer is the one an early one
// would have been. The lookups run on one thread, after the parallel pass.
class SenseSnapshot {
public:
    void begin(const WorldState& world, const SimConfig& config);
    void capture_ship(const WorldState& world, std::size_t index);

    // Where ship `index` stood one interpolation delay ago according to the
    // position history, if the zone has a history for it that yields one.
    std::optional<std::pair<float, float>> delayed_position(std::size_t index) const;

    // Whether a local player is set: only then do ships get a delayed
    // position of their own.
    bool has_local_player() const { return has_local_player_; }

    // The lock target under `key` for the ship `observer_id`: the last of
    // the live ships other than the observer (ships with the observer's id
    // excluded) and live stations, in that order, with that key.
    std::optional<CombatId> lock_target(std::uint32_t key, std::uint64_t observer_id) const;

    // The first lock candidate of `observer` with that key.
    std::optional<LockCandidate> lock_candidate(std::uint32_t key, const SenseObserver& observer) const;

    // Every lock candidate of `observer`, in candidate order, into `out`.
    void lock_candidates(const SenseObserver& observer, std::vector<LockCandidate>& out) const;

    // The list index of the first ship with this id, alive or not.
    std::optional<std::size_t> first_ship_index(std::uint64_t id) const;

    // One row per projectile of the zone, in list order.
    const std::vector<ProjectileRow>& projectile_rows() const { return projectiles_; }

private:
    struct ShipView {
        std::uint64_t id = 0;
        // The ship as the step starts.
        float now_x = 0.0f;
        float now_y = 0.0f;
        float now_angle = 0.0f;
        float now_speed = 0.0f;
        bool alive = false;
        bool is_ai = false;
        bool cloak_active = false;
        bool stealth_active = false;
        std::uint8_t team = 0;
        // Where it is seen, filled by `resolve` on first use.
        bool resolved = false;
        bool has_delayed = false;
        float x = 0.0f;
        float y = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
    };
    struct StationView {
        BaseId id;
        float x = 0.0f;
        float y = 0.0f;
        bool live = false;  // hull above 0
        std::uint8_t team = 0;
        std::vector<std::uint64_t> kos_ids;
    };

    // The view with its seen position worked out.
    const ShipView& resolve(std::size_t index) const;
    bool ship_is_candidate(const ShipView& ship, const SenseObserver& observer) const;
    bool station_is_candidate(const StationView& station, const SenseObserver& observer) const;
    static LockCandidate ship_candidate(const ShipView& ship);
    LockCandidate station_candidate(const StationView& station) const;

    // The range of `by_key_` holding `key`.
    std::pair<std::size_t, std::size_t> key_range(std::uint32_t key) const;

    // Filled lazily by the const lookups (see above), hence mutable.
    mutable std::vector<ShipView> ships_;
    const WorldState* world_ = nullptr;  // the zone being sensed, during the ship step
    std::uint64_t delay_ms_ = 0;
    bool has_local_player_ = false;
    std::vector<StationView> stations_;
    std::vector<ProjectileRow> projectiles_;
    // (lock key << 32) | position, sorted; positions 0..ships-1 are ships
    // in list order, the ones above are stations in list order.
    std::vector<std::uint64_t> by_key_;
};

}  // namespace vx
