#pragma once

#include <tuple>
#include <vector>

#include "core/def/special_kind.hpp"
#include "core/protocol/identity_wire.hpp"
#include "core/protocol/loadout_wire.hpp"
#include "core/protocol/wire_codec.hpp"
#include "core/protocol/wire_fields.hpp"
#include "core/state/world_state.hpp"

// The wire forms of the zone state's records, as a world snapshot carries
// them: every record is its fields in declaration order, every payload-free
// tagged union its index, the controller and the projectile behaviour their
// variant index and the alternative's fields. The lists name every member;
// for the aggregates the field-list machinery checks that, for the rest the
// counts below do.

namespace vx {

VX_WIRE_ENUM_OF(ShipKind, Local, Remote, Ai);
VX_WIRE_ENUM_OF(DroneMode, Follow, Attack, Return);
VX_WIRE_ENUM_OF(SpecialKind, Flare, Pulsar, RechargeShield, RechargeStructure, Mines, Cloak,
                Detector, Stealth, RapidMissile, HardShield, JumpDrive, Drone, DroneComputer);

// The zone server's AI uses two life states between Alive and Destroyed
// that the client has no names for; they travel and count as not destroyed.
template <>
struct WireEnumOf<LifeState> {
    static constexpr std::array<std::string_view, 4> names{"Alive", "State1", "State2",
                                                           "Destroyed"};
    static_assert(static_cast<std::size_t>(LifeState::Alive) == 0 &&
                  static_cast<std::size_t>(LifeState::Destroyed) == 3);
};

VX_WIRE_RECORD_OF(GunMount, gun_id, offset_x, offset_y, timer, interval);
VX_WIRE_RECORD_OF(MissileRack, missile_id, ammo, timer, interval);
VX_WIRE_RECORD_OF(SpecialSlot, special_id, kind, count, max_count, timer, interval);

VX_WIRE_RECORD_OF(AiState, life, target, think_timer, goal_x, goal_y, hold_timer, home_x, home_y,
                  turn_sign, skill, counter);
VX_WIRE_RECORD_OF(ShipInput, turn, thrust, fire_gun, fire_missile, special, afterburner, cycle, aim,
                  target_request);

VX_WIRE_RECORD_OF(ShipController::Player);
VX_WIRE_RECORD_OF(ShipController::Ai);
VX_WIRE_RECORD_OF(ShipController::Drone, owner_id);

VX_WIRE_RECORD_OF(Ship, id, kind, name, team, ship_def_id, shield_id, capacitor_id, generator_id, x,
                  y, angle, speed, shield, structure, energy, guns, turrets, racks, specials,
                  active_special, stealth_active, cloak_active, detector_active,
                  rapid_missile_active, drones_out, timed_check_timer, timed_remaining,
                  timed_period, detector_check_timer, detector_period, rapid_check_timer,
                  rapid_period, hardshield_timer, timed_slot, detector_slot, rapid_slot, lock,
                  stun_timer, disable_timer, invuln_timer, missile_latch, next_rack, combat_timer,
                  ai, controller, credit_to, drone_computer, drone_mode, orbit_phase, drone_slot,
                  drone_slots, respawn_timer, last_attacker, shot_seq, input, keys);
static_assert(std::tuple_size_v<decltype(wire_record_fields<Ship>())> == 56);

VX_WIRE_RECORD_OF(ProjectileBehavior::Bullet);
VX_WIRE_RECORD_OF(ProjectileBehavior::Homing, target, turn_rate);
VX_WIRE_RECORD_OF(ProjectileBehavior::Mine, deploying, deploy_timer);
VX_WIRE_RECORD_OF(ProjectileBehavior::Flare, decoy_chance, period, countdown);
VX_WIRE_RECORD_OF(ProjectileBehavior::Pulse, pulse_radius, growth, max_radius, hit);

VX_WIRE_RECORD_OF(Projectile, id, def_id, owner, team, x, y, angle, speed, age, lifetime, radius,
                  damage, behavior);

VX_WIRE_RECORD_OF(AggroEntry, hits, since);
VX_WIRE_RECORD_OF(Station, id, def_id, shield_id, label, team, x, y, shield, hull, turrets, racks,
                  unlimited_missiles, missile_cooldown, kos_ids, aggro, clock, shot_seq);

VX_WIRE_RECORD_OF(PlayerEntry, player_id, name, team, score, bounty, kills, deaths, funds, ships,
                  selected_ship, string_lists, text_1, text_2, text_3, text_4, text_5, extra_id);
static_assert(std::tuple_size_v<decltype(wire_record_fields<PlayerEntry>())> == 17);

VX_WIRE_RECORD_OF(PositionSample, x, y, angle, speed, time_ms);
VX_WIRE_RECORD_OF(PositionBuffer, samples, head, count);
static_assert(std::tuple_size_v<decltype(wire_record_fields<PositionBuffer>())> == 3);

VX_WIRE_RECORD_OF(DebrisRecord, id, visual_id, ship_def_id, x, y, heading, spawned_ms);

VX_WIRE_RECORD_OF(WorldState, players, ships, projectiles, stations, position_buffers, debris,
                  next_debris_id, tick_count, time_ms, keyed_values);

// A position buffer travels as its record, but decodes into storage sized
// by what the input holds. A new buffer reserves room for a full history,
// and a map entry is decoded into a new value: kept, that reservation would
// turn a few bytes of input per buffer into more than a kilobyte of memory.
template <>
struct WireCodec<PositionBuffer> {
    static void write(WireWriter& w, const PositionBuffer& buffer) {
        wire_write(w, buffer.samples);
        wire_write(w, buffer.head);
        wire_write(w, buffer.count);
    }
    static WireStatus read(WireReader& r, PositionBuffer& out) {
        std::vector<PositionSample> samples;
        if (auto status = wire_read(r, samples); !status) return status;
        out.samples = std::move(samples);
        if (auto status = wire_read(r, out.head); !status) return status;
        return wire_read(r, out.count);
    }
};

}  // namespace vx
