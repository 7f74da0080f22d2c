#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/def/identities.hpp"
#include "core/state/ai_state.hpp"
#include "core/state/drone_mode.hpp"
#include "core/state/gun_mount.hpp"
#include "core/state/lock_key.hpp"
#include "core/state/missile_rack.hpp"
#include "core/state/ship_controller.hpp"
#include "core/state/ship_input.hpp"
#include "core/state/ship_kind.hpp"
#include "core/state/special_slot.hpp"

namespace vx {

class DefRegistry;
struct ShipLoadout;

// One ship of the zone: a player's ship, an AI ship or a drone, with its
// fitting, motion, strength, timers, toggles, controller and this tick's
// input. The fields are in the order the world snapshot carries them.
//
// A default-constructed ship has every field zero, empty or absent (the
// state a snapshot decodes into); the loadout constructor builds a ship
// ready to fly.
//
// Terms every step of the tick uses: a ship is destroyed when its life state
// is Destroyed, and alive when it is not destroyed and its structure is
// above 0 (so a ship at exactly 0 is neither alive nor yet destroyed).
struct Ship {
    std::uint64_t id = 0;
    ShipKind kind = ShipKind::Local;
    std::string name;
    std::uint8_t team = 0;
    std::string ship_def_id;
    std::string shield_id;
    std::string capacitor_id;
    std::string generator_id;
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    float speed = 0.0f;
    float shield = 0.0f;
    float structure = 0.0f;
    float energy = 0.0f;
    std::vector<GunMount> guns;
    std::vector<GunMount> turrets;
    std::vector<MissileRack> racks;
    std::vector<SpecialSlot> specials;
    std::optional<std::string> active_special;  // the running cloak or stealth
    bool stealth_active = false;
    bool cloak_active = false;
    bool detector_active = false;
    bool rapid_missile_active = false;
    bool drones_out = false;
    float timed_check_timer = 0.0f;
    float timed_remaining = 0.0f;
    float timed_period = 0.0f;
    float detector_check_timer = 0.0f;
    float detector_period = 0.0f;
    float rapid_check_timer = 0.0f;
    float rapid_period = 0.0f;
    float hardshield_timer = 0.0f;
    std::optional<std::uint32_t> timed_slot;
    std::optional<std::uint32_t> detector_slot;
    std::optional<std::uint32_t> rapid_slot;
    std::optional<std::uint32_t> lock;  // lock key of the locked target
    float stun_timer = 0.0f;
    float disable_timer = 0.0f;
    float invuln_timer = 0.0f;
    bool missile_latch = false;
    std::uint8_t next_rack = 0;
    float combat_timer = 0.0f;
    AiState ai;
    ShipController controller;
    std::optional<CombatId> credit_to;  // a drone credits its hits to its owner
    bool drone_computer = false;
    DroneMode drone_mode = DroneMode::Follow;
    float orbit_phase = 0.0f;
    std::uint8_t drone_slot = 0;
    std::uint8_t drone_slots = 0;
    float respawn_timer = 0.0f;
    std::optional<CombatId> last_attacker;
    std::uint32_t shot_seq = 0;  // seq of the ship's next FireId
    ShipInput input;
    std::string keys;  // key-state text of the last position report

    Ship() = default;

    // A ship built from a loadout at full shield, structure and energy, at
    // rest at (x, y) heading 0, player-controlled. Each gun and turret mount
    // point of the hull gets the loadout's gun of the same index, or "laser"
    // when the loadout has none there or an empty id. An empty shield or
    // capacitor id fits none (capacity 0); a missile or special stack with an
    // empty id is no rack or slot. Aborts with "Invalid definition
    // ID." when the hull, a non-empty shield or capacitor id, or a special is
    // unknown; the generator id is copied without a lookup.
    Ship(std::uint64_t id, ShipKind kind, std::string name, std::uint8_t team,
         const ShipLoadout& loadout, float x, float y, const DefRegistry& registry);

    // Puts the ship back into play at (x, y, angle) at full strength with
    // every weapon ready, racks refilled to the hull's per-bank capacity,
    // specials recharged and switched off, and new AI values drawn from the
    // thread's generator (r1, then one bit, then r2). Identity, fitting ids,
    // controller, credit, drone slots, `shot_seq` and `keys` are kept.
    void respawn(const DefRegistry& registry, float x, float y, float angle);

    // The summed cost of the hull and every fitted part; rounds left and
    // charges do not count.
    std::int64_t loadout_price(const DefRegistry& registry) const;

    bool is_destroyed() const { return ai.life == LifeState::Destroyed; }
    bool is_alive() const { return !is_destroyed() && structure > 0.0f; }

    // Player form for player ships (local or remote), Ai form for AI ships
    // and drones.
    CombatId combat_id() const;

    std::uint32_t lock_key() const { return ship_lock_key(id); }

    bool operator==(const Ship&) const = default;
};

}  // namespace vx
