/*
 * Fires a station's turrets and missile racks, and unlike the ship weapons also counts their
 * reload timers up. Both entry points ask the caller's StationTargets for the nearest target in
 * range, then append an event and a projectile that share one shot id. Turrets and missiles number
 * their shots from the same station counter, so the caller's order, turrets first, decides the
 * ids. The station is assumed to be still active, as neither function checks its team or hull.
 */
#include "core/state/tick/stations/station_fire.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/def/registry.hpp"
#include "core/state/damage.hpp"
#include "core/state/projectile.hpp"
#include "core/state/station.hpp"
#include "core/state/tick/intercept.hpp"
#include "core/state/tick/stations/station_targets.hpp"
#include "core/state/tick_event.hpp"
#include "core/util/float_ops.hpp"

namespace vx {

namespace {

// A station's shots are owned by the zone (id 0) and numbered by the
// station's own counter, which wraps at 32 bits.
FireId take_station_shot_id(Station& station) {
    const std::uint32_t seq = station.shot_seq;
    // The counter is unsigned, so after 4294967295 it continues at 0.
    station.shot_seq = seq + 1u;
    return FireId{IdOwner{IdOwner::Zone{0}}, seq};
}

// This also decides whether the timer is counted, so a timer stops once it reaches or just passes
// the interval.
bool turret_reloading(const GunMount& turret) {
    return turret.interval > turret.timer && turret.interval > 0.0f;
}

bool rack_ready(const MissileRack& rack) {
    return rack.interval <= 0.0f || rack.timer >= rack.interval;
}

// Searches from the front of the list each time, with no rotation: an earlier rack is used
// whenever it is ready and stocked. The result points into station.racks, or is null when no rack
// qualifies.
MissileRack* launching_rack(Station& station) {
    for (MissileRack& rack : station.racks) {
        if (rack_ready(rack) && (station.unlimited_missiles || rack.ammo > 0)) return &rack;
    }
    return nullptr;
}

Projectile station_shot(const Station& station, const FireId& id, const std::string& def_id,
                        float x, float y, float angle, float speed, float lifetime, float radius,
                        const WeaponEffect& effect) {
    Projectile shot;
    shot.id = id;
    shot.def_id = def_id;
    // The owner is the station itself although the shot id belongs to the zone; the hit test
    // compares this field to keep a station from hitting itself.
    shot.owner = CombatId{CombatId::Station{station.id}};
    shot.team = station.team;
    shot.x = x;
    shot.y = y;
    shot.angle = angle;
    shot.speed = speed;
    shot.age = 0.0f;
    shot.lifetime = lifetime;
    shot.radius = radius;
    shot.damage = damage_values(effect.damage_block());
    return shot;
}

}  // namespace

void fire_station_turrets(const WorldState& world, Station& station, const DefRegistry& registry,
                          float dt, StationTargets& targets, std::vector<TickEvent>& events,
                          std::vector<Projectile>& new_projectiles) {
    const CombatId shooter{CombatId::Station{station.id}};
    for (GunMount& turret : station.turrets) {
        // Counting and firing exclude each other within a tick. With an interval of 0.5 and dt of
        // 0.25, a turret that fires counts up on the next two ticks and can fire again on the
        // third.
        if (turret_reloading(turret)) {
            turret.timer = turret.timer + dt;
            continue;
        }
        const GunDef& gun = registry.gun(turret.gun_id);
        const StationTarget* target =
            targets.nearest_within(world, station, gun.lifetime * gun.speed);
        // Leaves before the timer is reset, so the turret can fire on the first tick a target
        // comes into range.
        if (target == nullptr) continue;

        // The lead is worked out from the station's centre, the shot leaves
        // from the mount.
        const float angle = intercept_angle(station.x, station.y, target->x, target->y, target->vx,
                                            target->vy, gun.speed);
        turret.timer = 0.0f;
        turret.interval = gun.cooldown;
        const FireId shot_id = take_station_shot_id(station);
        const float muzzle_x = station.x + turret.offset_x;
        const float muzzle_y = station.y + turret.offset_y;
        events.push_back(TickEvent{TickEvent::GunFired{shot_id, shooter, turret.gun_id, muzzle_x,
                                                       muzzle_y, gun.speed, angle, true}});

        Projectile shot = station_shot(station, shot_id, turret.gun_id, muzzle_x, muzzle_y, angle,
                                       gun.speed, gun.lifetime, gun.radius, gun.effect);
        shot.behavior.value = ProjectileBehavior::Bullet{};
        new_projectiles.push_back(std::move(shot));
    }
}

void launch_station_missile(const WorldState& world, Station& station, const DefRegistry& registry,
                            float dt, StationTargets& targets, std::vector<TickEvent>& events,
                            std::vector<Projectile>& new_projectiles) {
    // Clamping to exactly 0 is what makes the equality test below work. This runs even when there
    // is no target, so the wait goes on regardless.
    station.missile_cooldown = max_num(station.missile_cooldown - dt, 0.0f);
    if (station.missile_cooldown == 0.0f && !station.racks.empty()) {
        // The first rack's missile sets the reach, whichever rack fires.
        const MissileDef& first = registry.missile(station.racks.front().missile_id);
        const StationTarget* target =
            targets.nearest_within(world, station, first.speed * first.lifetime);
        MissileRack* rack = target != nullptr ? launching_rack(station) : nullptr;
        if (rack != nullptr) {
            const MissileDef& missile = registry.missile(rack->missile_id);
            // Cannot go below zero, because launching_rack returns a rack without ammo only when
            // missiles are unlimited.
            if (!station.unlimited_missiles) rack->ammo -= 1;
            rack->timer = 0.0f;
            rack->interval = missile.cooldown;
            // This wait holds back all racks together, on top of the launching rack's own reload
            // interval.
            station.missile_cooldown = kStationMissileCooldown;

            // No lead: the missile steers itself when it homes.
            const float angle = std::atan2(target->y - station.y, target->x - station.x);
            std::optional<CombatId> homing_target;
            std::optional<std::uint64_t> target_id;
            // A missile that does not home keeps both values empty, so neither the projectile nor
            // the event names a target.
            if (missile.homing != 0) {
                homing_target = target->who;
                target_id = target->ship_id;
            }
            const FireId shot_id = take_station_shot_id(station);
            events.push_back(TickEvent{TickEvent::MissileFired{
                target_id, shot_id, CombatId{CombatId::Station{station.id}}, rack->missile_id,
                station.x, station.y, missile.speed, angle}});

            Projectile shot =
                station_shot(station, shot_id, rack->missile_id, station.x, station.y, angle,
                             missile.speed, missile.lifetime, missile.radius, missile.effect);
            shot.behavior.value = ProjectileBehavior::Homing{homing_target, missile.turn_rate};
            new_projectiles.push_back(std::move(shot));
        }
    }
    // Stands outside the launch block so that racks reload on every call. A rack that has just
    // launched gains dt at once, whereas a turret starts counting on the tick after its shot.
    for (MissileRack& rack : station.racks) {
        if (rack.interval > 0.0f && rack.timer < rack.interval) rack.timer = rack.timer + dt;
    }
}

}  // namespace vx
