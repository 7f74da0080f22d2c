#include "core/state/tick/ships/ship_update.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "core/def/registry.hpp"
#include "core/state/damage.hpp"
#include "core/state/tick/ships/ship_sense.hpp"
#include "core/state/tick/ships/ship_specials.hpp"
#include "core/state/tick/ships/ship_weapons.hpp"
#include "core/state/tick_event.hpp"
#include "core/state/world_state.hpp"
#include "core/util/float_ops.hpp"
#include "core/util/math.hpp"

namespace vx {

namespace {

// The shortest drain period: keeps a toggle whose period is 0 from draining
// an infinite amount.
constexpr float kMinDrainPeriod = 0.01f;
// Seconds a ship counts as in combat after a damaging hit.
constexpr float kCombatTime = 3.0f;

float special_energy_cost(const SpecialDef& special, float capacity) {
    return special.energy_scaled != 0 ? special.energy_cost * capacity : special.energy_cost;
}

// The special in slot `slot` of the ship, when the slot exists. A slot
// index that names no slot can only come from an inconsistent snapshot;
// such a special is treated as not running.
const SpecialSlot* slot_at(const Ship& ship, const std::optional<std::uint32_t>& slot) {
    if (!slot.has_value() || *slot >= ship.specials.size()) return nullptr;
    return &ship.specials[*slot];
}

// Energy per second taken by the running cloak or stealth, detector and
// rapid-missile special.
float drain_rate(const Ship& ship, const DefRegistry& registry, float capacity) {
    float drain = 0.0f;
    const auto add = [&](const SpecialDef& special) {
        drain += special_energy_cost(special, capacity) / max_num(special.period, kMinDrainPeriod);
    };
    if (ship.active_special.has_value()) add(registry.special(*ship.active_special));
    if (ship.detector_active) {
        if (const SpecialSlot* slot = slot_at(ship, ship.detector_slot)) add(registry.special(slot->special_id));
    }
    if (ship.rapid_missile_active) {
        if (const SpecialSlot* slot = slot_at(ship, ship.rapid_slot)) add(registry.special(slot->special_id));
    }
    return drain;
}

void count_down(float& timer, float dt) { timer = max_num(timer - dt, 0.0f); }

void move_ship(Ship& ship, const ShipDef& hull, float dt) {
    if (ship.stun_timer > 0.0f) {
        // Stunned: no steering or thrust, the ship drifts on.
        ship.x = ship.x + dt * ship.speed * std::cos(ship.angle);
        ship.y = ship.y + dt * ship.speed * std::sin(ship.angle);
        return;
    }
    const ShipInput& input = ship.input;

    // Faster ships turn slower; the speed is the one before this tick's thrust.
    const float speed_fraction = hull.max_velocity > 0.0f ? ship.speed / hull.max_velocity : 0.0f;
    ship.angle = ship.angle + input.turn * hull.turn_rate * (1.0f - speed_fraction * hull.turn_slowdown) * dt;
    ship.angle = wrap_angle(ship.angle);

    // The afterburner takes over once the speed reaches the normal maximum
    // and holds the ship at its own speed while held.
    const float v = ship.speed;
    float speed = 0.0f;
    if (input.thrust > 0.0f) {
        if (input.afterburner) {
            const float boosted = v + 2.0f * hull.acceleration * dt;
            speed = boosted >= hull.max_velocity ? hull.afterburner_speed : boosted;
        } else {
            speed = min_num(hull.max_velocity, v + hull.acceleration * dt);
        }
    } else {
        const float braked = input.thrust < 0.0f ? v - hull.acceleration * dt : v;
        if (input.afterburner) {
            speed = braked >= hull.max_velocity ? hull.afterburner_speed : braked;
        } else {
            speed = min_num(hull.max_velocity, braked);
        }
    }
    ship.speed = max_num(speed, 0.0f);

    ship.x = ship.x + dt * ship.speed * std::cos(ship.angle);
    ship.y = ship.y + dt * ship.speed * std::sin(ship.angle);
}

void recharge(Ship& ship, const ShieldDef& shield_def, const GeneratorDef& generator, float capacity, float drain,
              float dt) {
    ship.energy = min_num(capacity, ship.energy + generator.rate * dt);

    if (ship.shield < shield_def.capacity) {
        // A recharging shield pays per tick; it waits when the energy is short.
        const float cost = shield_def.regen_energy * dt;
        if (ship.energy >= cost) {
            ship.shield = min_num(shield_def.capacity, ship.shield + shield_def.regen_rate * dt);
            ship.energy -= cost;
        }
    } else {
        ship.energy = max_num(0.0f, ship.energy - shield_def.upkeep * dt);
    }

    if (drain > 0.0f) ship.energy = max_num(0.0f, ship.energy - drain * dt);
}

void advance(float& timer, float interval, float step) {
    if (interval > 0.0f && timer < interval) timer = timer + step;
}

// How much faster missile banks reload: the running rapid-missile
// special's reload factor, at least 1.
float rack_reload_factor(const Ship& ship, const DefRegistry& registry) {
    if (!ship.rapid_missile_active) return 1.0f;
    const SpecialSlot* slot = slot_at(ship, ship.rapid_slot);
    if (slot == nullptr) return 1.0f;
    const SpecialDef& special = registry.special(slot->special_id);
    if (const auto* rapid = std::get_if<WeaponEffect::RapidMissile>(&special.effect.value)) {
        return max_num(rapid->reload_factor, 1.0f);
    }
    return 1.0f;
}

void advance_weapon_timers(Ship& ship, const DefRegistry& registry, float dt) {
    for (GunMount& mount : ship.guns) advance(mount.timer, mount.interval, dt);
    for (GunMount& mount : ship.turrets) advance(mount.timer, mount.interval, dt);
    const float reload = rack_reload_factor(ship, registry);
    for (MissileRack& rack : ship.racks) advance(rack.timer, rack.interval, reload * dt);
    for (SpecialSlot& slot : ship.specials) advance(slot.timer, slot.interval, dt);
}

void update_lock(Ship& ship, const ShipSense& sense) {
    const ShipInput& input = ship.input;
    if (input.target_request.has_value()) {
        if (*input.target_request == 0) {
            ship.lock.reset();
        } else {
            ship.lock = *input.target_request;
        }
    }
    if (input.cycle != 0) {
        const std::vector<LockCandidate> candidates = sense.lock_candidates();
        ship.lock = cycle_target(ship.lock, candidates, input.cycle > 0, ship.x, ship.y);
    }
}

// Whom a hit by `owner` is credited to: a drone's hits go to its owner.
CombatId credited_attacker(const WorldState& world, const ShipSense& sense, const CombatId& owner) {
    const auto* ai = std::get_if<CombatId::Ai>(&owner.value);
    if (ai == nullptr) return owner;
    const std::optional<std::size_t> shooter = sense.snapshot->first_ship_index(ai->id);
    if (!shooter.has_value()) return owner;
    const Ship& ship = world.ships[*shooter];
    return ship.credit_to.has_value() ? *ship.credit_to : owner;
}

bool owned_by_player(const CombatId& owner, std::uint64_t player_id) {
    const auto* player = std::get_if<CombatId::Player>(&owner.value);
    return player != nullptr && player->id == player_id;
}

void apply_hits(WorldState& world, std::optional<std::uint64_t> local_player, std::size_t index,
                const ShipDef& hull, const ShipSense& sense, std::vector<TickEvent>& events) {
    Ship& ship = world.ships[index];
    // The hard shield is counted down only at the end of the update.
    const bool is_protected = ship.hardshield_timer > 0.0f || ship.invuln_timer > 0.0f;
    const bool have_probes = sense.nearby_probes.size() == sense.nearby_projectiles.size();
    for (std::size_t k = 0; k < sense.nearby_projectiles.size(); ++k) {
        const std::uint32_t candidate = sense.nearby_projectiles[k];
        if (candidate >= world.projectiles.size()) continue;
        ProjectileProbe probe;
        if (have_probes) {
            probe = sense.nearby_probes[k];
        } else {
            const Projectile& p = world.projectiles[candidate];
            probe = ProjectileProbe{p.x, p.y, p.radius,
                                    local_player.has_value() && owned_by_player(p.owner, *local_player)};
        }

        // Lag compensation: the local player's shots are judged against
        // where the target was drawn on the local screen.
        float test_x = ship.x;
        float test_y = ship.y;
        if (local_player.has_value() && probe.local_shot) {
            if (const auto delayed = sense.delayed_position()) {
                test_x = delayed->first;
                test_y = delayed->second;
            }
        }
        const float reach = probe.radius + hull.collider_radius;
        const float dx = probe.x - test_x;
        const float dy = probe.y - test_y;
        if (!(reach * reach >= dx * dx + dy * dy)) continue;

        Projectile& projectile = world.projectiles[candidate];
        if (projectile.is_dead()) continue;  // it hit something earlier in this tick

        const bool shield_was_up = ship.shield > 0.0f;
        bool killed = false;
        if (!is_protected) {
            const DamageOutcome outcome = apply_damage(ship.shield, ship.structure, projectile.damage);
            ship.shield = outcome.shield;
            ship.structure = outcome.hull;
            killed = ship.structure <= 0.0f;
            ship.combat_timer = kCombatTime;
            ship.last_attacker = credited_attacker(world, sense, projectile.owner);
        }
        projectile.mark_dead();

        const bool missile = std::holds_alternative<ProjectileBehavior::Homing>(projectile.behavior.value);
        const CombatId target = ship.combat_id();
        if (missile) {
            events.push_back(TickEvent{TickEvent::MissileHit{projectile.id, target, projectile.owner, ship.shield,
                                                             ship.structure, shield_was_up}});
        } else {
            events.push_back(TickEvent{TickEvent::GunHit{projectile.id, target, projectile.owner, ship.shield,
                                                         ship.structure, shield_was_up}});
        }
        // The remaining candidates stay in flight for the ships after this one.
        if (killed) break;
    }
}

}  // namespace

std::optional<std::uint32_t> cycle_target(std::optional<std::uint32_t> lock,
                                          std::span<const LockCandidate> candidates, bool forward, float ship_x,
                                          float ship_y) {
    if (candidates.empty()) return std::nullopt;
    struct Ranked {
        std::uint32_t key;
        float distance_sq;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(candidates.size());
    for (const LockCandidate& candidate : candidates) {
        const float dx = candidate.x - ship_x;
        const float dy = candidate.y - ship_y;
        ranked.push_back(Ranked{candidate.key, dx * dx + dy * dy});
    }
    // A NaN distance (a position from a damaged report) sorts last, so the
    // order stays a strict weak order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (std::isnan(a.distance_sq)) return false;
        if (std::isnan(b.distance_sq)) return true;
        return a.distance_sq < b.distance_sq;
    });

    const std::size_t count = ranked.size();
    std::size_t next = 0;
    if (lock.has_value()) {
        const auto found =
            std::find_if(ranked.begin(), ranked.end(), [&](const Ranked& r) { return r.key == *lock; });
        if (found != ranked.end()) {
            const auto at = static_cast<std::size_t>(found - ranked.begin());
            next = forward ? (at + 1 == count ? 0 : at + 1) : (at + count - 1) % count;
        }
    }
    return ranked[next].key;
}

void update_ship(WorldState& world, const DefRegistry& registry, std::optional<std::uint64_t> local_player,
                 std::size_t index, const ShipSense& sense, float dt, std::vector<TickEvent>& events,
                 std::vector<Projectile>& new_projectiles, std::vector<Ship>& new_ships) {
    Ship& ship = world.ships[index];

    // Looked up while sensing where possible; a definition missing there is
    // looked up again here so that the abort comes at this step.
    const ShipDef& hull = sense.ship_def != nullptr ? *sense.ship_def : registry.ship(ship.ship_def_id);
    const ShieldDef& shield_def = sense.shield_def != nullptr ? *sense.shield_def : registry.fitted_shield(ship.shield_id);
    const CapacitorDef& capacitor =
        sense.capacitor_def != nullptr ? *sense.capacitor_def : registry.fitted_capacitor(ship.capacitor_id);
    const GeneratorDef& generator =
        sense.generator_def != nullptr ? *sense.generator_def : registry.fitted_generator(ship.generator_id);
    const float capacity = capacitor.capacity;

    const float drain = drain_rate(ship, registry, capacity);

    count_down(ship.stun_timer, dt);
    count_down(ship.disable_timer, dt);
    count_down(ship.invuln_timer, dt);
    count_down(ship.combat_timer, dt);

    move_ship(ship, hull, dt);
    recharge(ship, shield_def, generator, capacity, drain, dt);
    advance_weapon_timers(ship, registry, dt);

    update_lock(ship, sense);
    // A lock whose key is not among the candidates stays set but gives the
    // turrets no target in this tick.
    std::optional<LockCandidate> lock_target;
    if (ship.lock.has_value()) lock_target = sense.lock_candidate(*ship.lock);

    apply_hits(world, local_player, index, hull, sense, events);

    const bool disabled = ship.structure <= 0.0f || ship.stun_timer > 0.0f || ship.disable_timer > 0.0f;
    bool fired = false;
    if (!disabled) fired = fire_ship_weapons(ship, hull, registry, sense, lock_target, events, new_projectiles);
    ship.missile_latch = ship.input.fire_missile;

    update_ship_specials(world, registry, index, fired, dt, events, new_projectiles, new_ships);
}

}  // namespace vx
