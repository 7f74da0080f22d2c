/*
 * Holds a copy of the ships, stations and projectiles as the ship step begins, and answers lock
 * queries from it. `begin` must run first, then `capture_ship` for each index, and only then the
 * lookups. Queries by key find a range in one sorted index and read the views it points to, while
 * the full candidate list walks the views directly. Seen positions are computed on demand and
 * cached in the ship views. Since the alive flags are copies, a ship that dies during the step
 * still answers as alive until the next capture.
 */
#include "core/state/tick/ships/sense_snapshot.hpp"

#include <algorithm>
#include <cmath>

#include "core/state/lock_key.hpp"
#include "core/state/sim_config.hpp"
#include "core/state/teams.hpp"
#include "core/state/world_state.hpp"

namespace vx {

namespace {

constexpr std::uint64_t kPositionMask = 0xffff'ffffULL;

// Key 7 at position 3 becomes 0x00000007'00000003, so plain integer order sorts by key first and
// by list position within a key.
std::uint64_t key_entry(std::uint32_t key, std::size_t position) {
    return (static_cast<std::uint64_t>(key) << 32) | static_cast<std::uint64_t>(position);
}

}  // namespace

void SenseSnapshot::begin(const WorldState& world, const SimConfig& config) {
    // The pointer is kept for later calls of `resolve`, so the world must outlive the lookups of
    // this tick.
    world_ = &world;
    delay_ms_ = config.interp_delay_ms;
    has_local_player_ = config.local_player.has_value();
    projectiles_.clear();
    projectiles_.reserve(world.projectiles.size());
    for (const Projectile& projectile : world.projectiles) {
        projectiles_.push_back(projectile_row(projectile, config.local_player));
    }
    // Resizing leaves the views of the previous tick in place; they are stale until `capture_ship`
    // overwrites them.
    ships_.resize(world.ships.size());
    stations_.resize(world.stations.size());
    by_key_.clear();
    by_key_.reserve(world.ships.size() + world.stations.size());
    for (std::size_t i = 0; i < world.ships.size(); ++i) {
        // Reads the key from the world, because the ship views are not captured yet at this point.
        by_key_.push_back(key_entry(world.ships[i].lock_key(), i));
    }
    for (std::size_t j = 0; j < world.stations.size(); ++j) {
        const Station& station = world.stations[j];
        StationView& view = stations_[j];
        view.id = station.id;
        view.x = station.x;
        view.y = station.y;
        view.live = station.hull > 0.0f;
        view.team = station.team;
        view.kos_ids.assign(station.kos_ids.begin(), station.kos_ids.end());
        by_key_.push_back(key_entry(station.lock_key(), world.ships.size() + j));
    }
    std::sort(by_key_.begin(), by_key_.end());
}

// Writes nothing but the view at `index`, which is what lets different ships be captured at the
// same time.
void SenseSnapshot::capture_ship(const WorldState& world, std::size_t index) {
    const Ship& ship = world.ships[index];
    ShipView& view = ships_[index];
    view.id = ship.id;
    view.now_x = ship.x;
    view.now_y = ship.y;
    view.now_angle = ship.angle;
    view.now_speed = ship.speed;
    view.alive = ship.is_alive();
    view.is_ai = ship.kind == ShipKind::Ai;
    view.cloak_active = ship.cloak_active;
    view.stealth_active = ship.stealth_active;
    view.team = ship.team;
    // Discards the seen position cached in the previous tick; without this, `resolve` would return
    // it again.
    view.resolved = false;
}

// Writes to the cached view although it is const, so two threads must not resolve the same ship at
// once.
const SenseSnapshot::ShipView& SenseSnapshot::resolve(std::size_t index) const {
    ShipView& view = ships_[index];
    if (view.resolved) return view;
    view.resolved = true;
    view.has_delayed = false;
    // The current pose is the fallback for a dead ship, a ship without a history and a history
    // that yields no sample.
    float x = view.now_x;
    float y = view.now_y;
    float angle = view.now_angle;
    float speed = view.now_speed;
    if (view.alive) {
        const auto buffer = world_->position_buffers.find(view.id);
        if (buffer != world_->position_buffers.end()) {
            if (const auto sample = buffer->second.sample_delayed(world_->time_ms, delay_ms_)) {
                x = sample->x;
                y = sample->y;
                angle = sample->angle;
                speed = sample->speed;
                view.has_delayed = true;
            }
        }
    }
    view.x = x;
    view.y = y;
    // Velocity comes from the same pose as the position: with a delayed sample, the delayed angle
    // and speed are used too.
    view.vx = speed * std::cos(angle);
    view.vy = speed * std::sin(angle);
    return view;
}

std::optional<std::pair<float, float>> SenseSnapshot::delayed_position(std::size_t index) const {
    const ShipView& view = resolve(index);
    if (!view.has_delayed) return std::nullopt;
    return std::pair{view.x, view.y};
}

std::pair<std::size_t, std::size_t> SenseSnapshot::key_range(std::uint32_t key) const {
    // Position 0 gives the smallest possible entry for the key, so the search lands on its first
    // entry. If the key is absent, both ends are equal and the range is empty.
    const auto first = std::lower_bound(by_key_.begin(), by_key_.end(), key_entry(key, 0));
    auto last = first;
    while (last != by_key_.end() && (*last >> 32) == key) ++last;
    return {static_cast<std::size_t>(first - by_key_.begin()), static_cast<std::size_t>(last - by_key_.begin())};
}

bool SenseSnapshot::ship_is_candidate(const ShipView& ship, const SenseObserver& observer) const {
    // Compares ids and not list positions, so another ship carrying the observer's id is left out
    // as well.
    if (ship.id == observer.id || !ship.alive) return false;
    if (!teams_hostile(ship.team, observer.team)) return false;
    if (ship.cloak_active && !observer.detector_active) return false;
    if (ship.stealth_active && !observer.detector_active) return false;
    return true;
}

bool SenseSnapshot::station_is_candidate(const StationView& station, const SenseObserver& observer) const {
    if (!station.live) return false;
    // Checked before the teams: a station that lists the observer is a candidate even for an AI
    // ship of a team it is not hostile to.
    if (std::find(station.kos_ids.begin(), station.kos_ids.end(), observer.id) != station.kos_ids.end()) {
        return true;
    }
    // Player ships may lock any live station, friendly ones included; AI
    // ships only hostile ones.
    return !observer.is_ai || teams_hostile(observer.team, station.team);
}

// Expects a view that went through `resolve`; before that, the seen position and velocity are not
// valid for this tick.
LockCandidate SenseSnapshot::ship_candidate(const ShipView& ship) {
    return LockCandidate{ship_lock_key(ship.id), ship.x, ship.y, ship.vx, ship.vy};
}

LockCandidate SenseSnapshot::station_candidate(const StationView& station) const {
    return LockCandidate{station_lock_key(station.id.seq), station.x, station.y, 0.0f, 0.0f};
}

// Applies no team, cloak or stealth filter, unlike `lock_candidate`, so a key can name a target
// here that is no candidate.
std::optional<CombatId> SenseSnapshot::lock_target(std::uint32_t key, std::uint64_t observer_id) const {
    const auto [first, last] = key_range(key);
    // Walks backwards so that the last entry wins. `at` stays one above the entry it reads: a
    // range of 2 to 4 reads 3, then 2, and an empty range never steps below zero.
    for (std::size_t at = last; at > first; --at) {
        const auto position = static_cast<std::size_t>(by_key_[at - 1] & kPositionMask);
        if (position < ships_.size()) {
            const ShipView& ship = ships_[position];
            if (ship.id == observer_id || !ship.alive) continue;
            if (ship.is_ai) return CombatId{CombatId::Ai{ship.id}};
            return CombatId{CombatId::Player{ship.id}};
        }
        // Stations follow the ships in the numbering: with 5 ships, position 7 is station 2.
        const StationView& station = stations_[position - ships_.size()];
        if (station.live) return CombatId{CombatId::Station{station.id}};
    }
    return std::nullopt;
}

std::optional<LockCandidate> SenseSnapshot::lock_candidate(std::uint32_t key,
                                                           const SenseObserver& observer) const {
    const auto [first, last] = key_range(key);
    for (std::size_t at = first; at < last; ++at) {
        const auto position = static_cast<std::size_t>(by_key_[at] & kPositionMask);
        if (position < ships_.size()) {
            // The filter needs only captured values, so a position is resolved just for a ship
            // that passes.
            if (ship_is_candidate(ships_[position], observer)) return ship_candidate(resolve(position));
        } else {
            const StationView& station = stations_[position - ships_.size()];
            if (station_is_candidate(station, observer)) return station_candidate(station);
        }
    }
    return std::nullopt;
}

void SenseSnapshot::lock_candidates(const SenseObserver& observer, std::vector<LockCandidate>& out) const {
    out.clear();
    for (std::size_t i = 0; i < ships_.size(); ++i) {
        if (ship_is_candidate(ships_[i], observer)) out.push_back(ship_candidate(resolve(i)));
    }
    for (const StationView& station : stations_) {
        if (station_is_candidate(station, observer)) out.push_back(station_candidate(station));
    }
}

std::optional<std::size_t> SenseSnapshot::first_ship_index(std::uint64_t id) const {
    const auto [first, last] = key_range(ship_lock_key(id));
    for (std::size_t at = first; at < last; ++at) {
        const auto position = static_cast<std::size_t>(by_key_[at] & kPositionMask);
        // Keys have 32 bits and ids 64, so different ids can share a key and the id itself must be
        // compared.
        if (position < ships_.size() && ships_[position].id == id) return position;
    }
    return std::nullopt;
}

}  // namespace vx
