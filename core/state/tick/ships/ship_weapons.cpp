/*
 * Turns a ship's fire input, aim and lock into new projectiles and matching events.
 * fire_ship_weapons runs the guns, then the turrets, then the missile racks, and the order
 * matters: guns and turrets draw on the same ship energy, so the guns spend first. A weapon that
 * fires resets its timer and stores its cooldown as the interval; the timers are not advanced
 * here. Event and projectile of a shot carry the same id, taken from the ship's single shot
 * counter, so firing order also sets the numbering.
 */
#include "core/state/tick/ships/ship_weapons.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>

#include "core/def/registry.hpp"
#include "core/state/projectile.hpp"
#include "core/state/ship.hpp"
#include "core/state/tick/intercept.hpp"
#include "core/state/tick/ships/ship_sense.hpp"
#include "core/state/tick/ships/shot_identity.hpp"
#include "core/state/tick_event.hpp"

namespace vx {

namespace {

// Drones of an owner with a drone computer fire their guns this much faster.
constexpr float kDroneComputerCooldownDivisor = 3.0f;

// The timer counts up from 0 at the last shot: with an interval of 0.5, a timer of 0.3 is still
// cooling and one of 0.5 is ready. An interval of 0 or less means no wait, whatever the timer
// holds.
bool mount_cooling(const GunMount& mount) { return mount.interval > 0.0f && mount.timer < mount.interval; }

// The rack's form of the same timer rule, turned round to say ready. Ammunition is not part of it,
// so the caller tests that separately.
bool rack_ready(const MissileRack& rack) { return rack.interval <= 0.0f || rack.timer >= rack.interval; }

// The definition resolved while sensing, or else the registry's (which
// aborts on an unknown id, at this very step).
template <class Def, class Lookup>
const Def& resolved(const std::vector<const Def*>& defs, std::size_t index, Lookup&& lookup) {
    // The sensed list is indexed like the ship's own mounts. A list that is too short or a null
    // entry falls through to the lookup, which is called only then.
    if (index < defs.size() && defs[index] != nullptr) return *defs[index];
    return lookup();
}

// Fires one gun or turret shot of `gun` from `mount` along `heading`.
// A fresh shot of the ship's, owned by it and on its team; the caller sets
// the behaviour.
Projectile new_shot(const Ship& ship, const FireId& id, const std::string& def_id, float x, float y, float heading,
                    float speed, float lifetime, float radius, const WeaponEffect& effect) {
    Projectile shot;
    shot.id = id;
    shot.def_id = def_id;
    // The owner keeps the ship's real combat identity, while the shot id names every ship as a
    // Player owner. Hit code must use this field to tell the kinds apart.
    shot.owner = ship.combat_id();
    shot.team = ship.team;
    shot.x = x;
    shot.y = y;
    shot.angle = heading;
    shot.speed = speed;
    shot.age = 0.0f;
    shot.lifetime = lifetime;
    shot.radius = radius;
    shot.damage = damage_values(effect.damage_block());
    return shot;
}

// Expects the caller to have checked and paid for the shot already; it touches neither energy nor
// timer, only the shot counter and the two output lists.
void fire_gun(Ship& ship, const GunMount& mount, const GunDef& gun, float heading, bool is_turret,
              std::vector<TickEvent>& events, std::vector<Projectile>& new_projectiles) {
    const FireId shot_id = take_shot_id(ship);
    const CombatId shooter = ship.combat_id();
    const auto [x, y] = mount_point(ship, mount.offset_x, mount.offset_y);
    // The ship's speed is added as a plain number, whatever the heading: a gun speed of 300 on a
    // ship moving at 100 gives 400, even for a turret firing backwards.
    const float speed = gun.speed + ship.speed;

    events.push_back(TickEvent{TickEvent::GunFired{shot_id, shooter, mount.gun_id, x, y, speed, heading, is_turret}});

    Projectile shot = new_shot(ship, shot_id, mount.gun_id, x, y, heading, speed, gun.lifetime, gun.radius, gun.effect);
    shot.behavior.value = ProjectileBehavior::Bullet{};
    new_projectiles.push_back(std::move(shot));
}

bool fire_guns(Ship& ship, const DefRegistry& registry, const ShipSense& sense, std::vector<TickEvent>& events,
               std::vector<Projectile>& new_projectiles) {
    bool fired = false;
    for (std::size_t m = 0; m < ship.guns.size(); ++m) {
        GunMount& mount = ship.guns[m];
        const GunDef& gun = resolved(sense.gun_defs, m, [&]() -> const GunDef& { return registry.gun(mount.gun_id); });
        // With a drone computer the gun is free and its wait is divided by three, so a cooldown of
        // 0.6 becomes 0.2. Turrets and missiles get neither benefit.
        const float cost = ship.drone_computer ? 0.0f : gun.energy_cost;
        const float cooldown = ship.drone_computer ? gun.cooldown / kDroneComputerCooldownDivisor : gun.cooldown;
        // Skips only this gun, so a cheaper one later in the list may still fire. With energy 10
        // and costs 6, 6 and 4, the first fires and leaves 4, the second is skipped and the third
        // fires.
        if (cost > ship.energy || mount_cooling(mount)) continue;
        ship.energy -= cost;
        mount.timer = 0.0f;
        mount.interval = cooldown;
        fire_gun(ship, mount, gun, ship.angle, false, events, new_projectiles);
        fired = true;
    }
    return fired;
}

bool fire_turrets(Ship& ship, const DefRegistry& registry, const ShipSense& sense,
                  const std::optional<LockCandidate>& lock_target, std::vector<TickEvent>& events,
                  std::vector<Projectile>& new_projectiles) {
    // Past this test, a missing lock target means the input aim is set, which the dereference in
    // the heading below relies on.
    if (!lock_target.has_value() && !ship.input.aim.has_value()) return false;
    bool fired = false;
    for (std::size_t m = 0; m < ship.turrets.size(); ++m) {
        GunMount& mount = ship.turrets[m];
        const GunDef& gun =
            resolved(sense.turret_defs, m, [&]() -> const GunDef& { return registry.gun(mount.gun_id); });
        // Each turret leads the target with its own gun's speed, from the
        // ship's centre; the ship's own speed plays no part in the aim.
        const float heading = lock_target.has_value()
                                  ? intercept_angle(ship.x, ship.y, lock_target->x, lock_target->y,
                                                    lock_target->vx, lock_target->vy, gun.speed)
                                  : *ship.input.aim;
        if (gun.energy_cost > ship.energy || mount_cooling(mount)) continue;
        ship.energy -= gun.energy_cost;
        mount.timer = 0.0f;
        mount.interval = gun.cooldown;
        fire_gun(ship, mount, gun, heading, true, events, new_projectiles);
        fired = true;
    }
    return fired;
}

bool fire_missiles(Ship& ship, const ShipDef& hull, const DefRegistry& registry, const ShipSense& sense,
                   std::vector<TickEvent>& events, std::vector<Projectile>& new_projectiles) {
    // The latch is only read here; the ship update handles it after the weapons. The test for
    // empty racks also keeps the remainders below from dividing by zero.
    if (!ship.input.fire_missile || ship.missile_latch || ship.racks.empty()) return false;
    const std::size_t rack_count = ship.racks.size();
    const std::size_t start = ship.next_rack % rack_count;
    std::optional<std::size_t> last_launched;
    for (std::size_t i = 0; i < rack_count; ++i) {
        // Visits each rack once, starting from the rotation: with three racks and a start of 2 the
        // order is 2, 0, 1.
        const std::size_t r = (start + i) % rack_count;
        MissileRack& rack = ship.racks[r];
        const MissileDef& missile =
            resolved(sense.missile_defs, r, [&]() -> const MissileDef& { return registry.missile(rack.missile_id); });
        if (rack.ammo == 0 || !rack_ready(rack)) continue;
        rack.timer = 0.0f;
        rack.interval = missile.cooldown;
        rack.ammo -= 1;

        // The homing target comes from the lock without any team test: a
        // lock on a friendly ship makes homing missiles chase it.
        std::optional<CombatId> target;
        // Without a homing missile or a lock the target stays empty, and the launch goes ahead all
        // the same.
        if (missile.homing != 0 && ship.lock.has_value()) target = sense.lock_target(*ship.lock);

        const FireId shot_id = take_shot_id(ship);
        const CombatId shooter = ship.combat_id();
        const float speed = missile.speed + ship.speed;
        const float heading = ship.angle;
        float x = ship.x;
        float y = ship.y;
        if (!hull.missile_mounts.empty()) {
            // Launch points are shared out by rack index, so with four racks and two mounts rack 3
            // uses mount 1. A hull without mounts launches from the ship's centre.
            const MountPoint& launch = hull.missile_mounts[r % hull.missile_mounts.size()];
            std::tie(x, y) = mount_point(ship, launch.x, launch.y);
        }

        // The event names a ship target only; a station target homes all
        // the same but is not reported.
        std::optional<std::uint64_t> target_id;
        if (target.has_value()) {
            if (const auto* player = std::get_if<CombatId::Player>(&target->value)) target_id = player->id;
            if (const auto* ai = std::get_if<CombatId::Ai>(&target->value)) target_id = ai->id;
        }
        events.push_back(
            TickEvent{TickEvent::MissileFired{target_id, shot_id, shooter, rack.missile_id, x, y, speed, heading}});

        Projectile shot = new_shot(ship, shot_id, rack.missile_id, x, y, heading, speed, missile.lifetime,
                                   missile.radius, missile.effect);
        // The behaviour is Homing even with no target, since this is also what marks the
        // projectile as a missile when it hits.
        shot.behavior.value = ProjectileBehavior::Homing{target, missile.turn_rate};
        new_projectiles.push_back(std::move(shot));

        last_launched = r;
        if (!ship.rapid_missile_active) break;
    }
    if (!last_launched.has_value()) return false;
    // The rotation resumes after the last rack that launched, not after the one it started from.
    // If nothing launched, the early return leaves it unchanged.
    ship.next_rack = static_cast<std::uint8_t>((*last_launched + 1) % rack_count);
    return true;
}

}  // namespace

// Positive offset_y points backwards and positive offset_x a quarter turn on from the heading. At
// angle 0, an offset of (2, 3) lands at (x - 3, y + 2).
std::pair<float, float> mount_point(const Ship& ship, float offset_x, float offset_y) {
    const float sin_a = std::sin(ship.angle);
    const float cos_a = std::cos(ship.angle);
    return {ship.x - offset_x * sin_a - offset_y * cos_a, ship.y + offset_x * cos_a - offset_y * sin_a};
}

bool fire_ship_weapons(Ship& ship, const ShipDef& hull, const DefRegistry& registry, const ShipSense& sense,
                       const std::optional<LockCandidate>& lock_target, std::vector<TickEvent>& events,
                       std::vector<Projectile>& new_projectiles) {
    bool fired = false;
    if (ship.input.fire_gun) fired = fire_guns(ship, registry, sense, events, new_projectiles) || fired;
    // The call stands to the left of the "or" so that it runs even when the guns have fired; the
    // other way round, short-circuiting would skip the turrets.
    fired = fire_turrets(ship, registry, sense, lock_target, events, new_projectiles) || fired;
    fired = fire_missiles(ship, hull, registry, sense, events, new_projectiles) || fired;
    return fired;
}

}  // namespace vx
