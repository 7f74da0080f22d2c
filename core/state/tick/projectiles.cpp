#include "core/state/tick/projectiles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <variant>

#include "core/def/registry.hpp"
#include "core/spatial/spatial_grid.hpp"
#include "core/state/damage.hpp"
#include "core/state/projectile.hpp"
#include "core/state/teams.hpp"
#include "core/state/tick/hit_credit.hpp"
#include "core/state/tick/projectiles/homing_targets.hpp"
#include "core/state/tick_event.hpp"
#include "core/state/world_state.hpp"
#include "core/util/float_ops.hpp"
#include "core/util/math.hpp"
#include "core/util/rng.hpp"

namespace vx {

namespace {

// Extra reach of the ship-grid queries of mines and pulses.
constexpr float kShipQueryMargin = 30.0f;
// Seconds a pulse stuns every hostile ship it reaches.
constexpr float kPulseStunTime = 3.0f;

void move_straight(Projectile& projectile, float dt) {
    projectile.x = projectile.x + std::cos(projectile.angle) * projectile.speed * dt;
    projectile.y = projectile.y + std::sin(projectile.angle) * projectile.speed * dt;
}

bool has_homing_target(const Projectile& projectile) {
    const auto* homing = std::get_if<ProjectileBehavior::Homing>(&projectile.behavior.value);
    return homing != nullptr && homing->target.has_value();
}

// Turns `angle` towards `desired` by at most turn_rate x dt, the short way
// round. A turn rate that is negative or not a number (possible only from a
// snapshot) turns nothing, so the missile keeps its target and flies
// straight; the same holds for a turn budget that is not a number, such as
// an infinite rate in a tick of 0 s.
float steer(float angle, float desired, float turn_rate, float dt) {
    const float diff = wrap_angle(desired - angle);
    float max_turn = turn_rate * dt;
    if (!(turn_rate >= 0.0f) || !(max_turn >= 0.0f)) max_turn = 0.0f;
    return wrap_angle(angle + clamp_num(diff, -max_turn, max_turn));
}

void move_homing(Projectile& projectile, ProjectileBehavior::Homing& homing,
                 const HomingTargets& targets, float dt) {
    if (homing.target.has_value()) {
        // A hidden target, or one that is no live ship at all (a station, a
        // dead or unknown ship), stays tracked only through the owner's
        // detector; once lost it is gone for good.
        const bool tracking =
            targets.visible_ship(*homing.target) || targets.detector_on(projectile.owner);
        if (!tracking) {
            homing.target.reset();
        } else if (const auto position = targets.position(*homing.target)) {
            const float desired =
                std::atan2(position->second - projectile.y, position->first - projectile.x);
            projectile.angle = steer(projectile.angle, desired, homing.turn_rate, dt);
        }
    }
    move_straight(projectile, dt);
}

void advance(Projectile& projectile, const HomingTargets* targets, float dt) {
    std::visit(
        [&](auto& behavior) {
            using Behavior = std::decay_t<decltype(behavior)>;
            if constexpr (std::is_same_v<Behavior, ProjectileBehavior::Bullet>) {
                move_straight(projectile, dt);
            } else if constexpr (std::is_same_v<Behavior, ProjectileBehavior::Homing>) {
                if (targets != nullptr) {
                    move_homing(projectile, behavior, *targets, dt);
                } else {
                    move_straight(projectile, dt);
                }
            } else if constexpr (std::is_same_v<Behavior, ProjectileBehavior::Mine>) {
                if (behavior.deploying) {
                    behavior.deploy_timer = behavior.deploy_timer - dt;
                    if (behavior.deploy_timer <= 0.0f) behavior.deploying = false;
                }
            } else if constexpr (std::is_same_v<Behavior, ProjectileBehavior::Flare>) {
                behavior.countdown = behavior.countdown - dt;
                if (behavior.countdown <= 0.0f)
                    behavior.countdown = behavior.countdown + behavior.period;
            } else if constexpr (std::is_same_v<Behavior, ProjectileBehavior::Pulse>) {
                behavior.pulse_radius =
                    min_num(behavior.max_radius, behavior.pulse_radius + behavior.growth * dt);
                projectile.radius = behavior.pulse_radius;
            }
        },
        projectile.behavior.value);
    projectile.age = projectile.age + dt;
}

// Whether the flare is in the part of its cycle in which it lures missiles.
bool flare_luring(const ProjectileBehavior::Flare& flare) {
    return flare.countdown > 0.0f && flare.countdown < 1.0f;
}

struct LuringFlare {
    FireId id;
    CombatId owner;
    float decoy_chance = 0.0f;
};

bool qualifies_for_mine(const Ship& ship, const Projectile& mine, const DefRegistry& registry) {
    if (!ship.is_alive() || !teams_hostile(ship.team, mine.team)) return false;
    const float reach = mine.radius + registry.ship(ship.ship_def_id).collider_radius;
    const float dx = ship.x - mine.x;
    const float dy = ship.y - mine.y;
    return reach * reach >= dx * dx + dy * dy;
}

bool qualifies_for_mine(const Station& station, const Projectile& mine,
                        const DefRegistry& registry) {
    if (!(station.hull > 0.0f) || !teams_hostile(station.team, mine.team)) return false;
    const float reach = mine.radius + registry.station(station.def_id).radius;
    const float dx = station.x - mine.x;
    const float dy = station.y - mine.y;
    return reach * reach >= dx * dx + dy * dy;
}

// Detonates `mine` on the first qualifying ship of the query, else on the
// first qualifying station. Returns whether it went off.
bool detonate_on_ship(WorldState& world, Projectile& mine, const DefRegistry& registry,
                      const std::vector<std::uint32_t>& nearby, std::vector<TickEvent>& events) {
    for (const std::uint32_t index : nearby) {
        if (index >= world.ships.size()) continue;
        Ship& ship = world.ships[index];
        if (!qualifies_for_mine(ship, mine, registry)) continue;
        // A hard shield or spawn invulnerability keeps shield and hull, but
        // the mine is spent and the attacker is still noted.
        if (!(ship.hardshield_timer > 0.0f || ship.invuln_timer > 0.0f)) {
            const DamageOutcome outcome = apply_damage(ship.shield, ship.structure, mine.damage);
            ship.shield = outcome.shield;
            ship.structure = outcome.hull;
        }
        ship.last_attacker = hit_credit(world, mine.owner);
        events.push_back(
            TickEvent{TickEvent::MineHit{mine.id, ship.combat_id(), ship.shield, ship.structure}});
        mine.mark_dead();
        return true;
    }
    return false;
}

void detonate_on_station(WorldState& world, Projectile& mine, const DefRegistry& registry,
                         std::vector<TickEvent>& events) {
    for (Station& station : world.stations) {
        if (!qualifies_for_mine(station, mine, registry)) continue;
        // No streak and no destruction: a station at 0 hull keeps its team
        // until a shot or missile finishes it in the station step.
        const DamageOutcome outcome = apply_damage(station.shield, station.hull, mine.damage);
        station.shield = outcome.shield;
        station.hull = outcome.hull;
        events.push_back(TickEvent{TickEvent::MineHit{
            mine.id, CombatId{CombatId::Station{station.id}}, station.shield, station.hull}});
        mine.mark_dead();
        return;
    }
}

}  // namespace

void move_projectiles(WorldState& world, float dt) {
    // The lookups are built only when some missile has a target to follow.
    std::optional<HomingTargets> targets;
    if (std::any_of(world.projectiles.begin(), world.projectiles.end(),
                    [](const Projectile& p) { return !p.is_dead() && has_homing_target(p); })) {
        targets.emplace(world);
    }
    for (Projectile& projectile : world.projectiles) {
        if (projectile.is_dead()) continue;
        advance(projectile, targets ? &*targets : nullptr, dt);
    }
}

void resolve_flares(WorldState& world, std::vector<TickEvent>& events) {
    std::vector<LuringFlare> flares;
    for (const Projectile& projectile : world.projectiles) {
        const auto* flare = std::get_if<ProjectileBehavior::Flare>(&projectile.behavior.value);
        if (flare != nullptr && flare_luring(*flare)) {
            flares.push_back(LuringFlare{projectile.id, projectile.owner, flare->decoy_chance});
        }
    }

    std::vector<FireId> decoyed;
    for (const LuringFlare& flare : flares) {
        // One draw per missile chasing the flare's owner, in list order;
        // missiles that hit something in this tick are rolled too.
        decoyed.clear();
        for (const Projectile& projectile : world.projectiles) {
            const auto* homing =
                std::get_if<ProjectileBehavior::Homing>(&projectile.behavior.value);
            if (homing == nullptr || homing->target != flare.owner) continue;
            if (thread_rng().next_f32() < flare.decoy_chance) decoyed.push_back(projectile.id);
        }
        if (decoyed.empty()) continue;
        for (Projectile& projectile : world.projectiles) {
            auto* homing = std::get_if<ProjectileBehavior::Homing>(&projectile.behavior.value);
            if (homing == nullptr || !homing->target.has_value()) continue;
            if (std::find(decoyed.begin(), decoyed.end(), projectile.id) != decoyed.end())
                homing->target.reset();
        }
        events.push_back(TickEvent{TickEvent::MissilesDecoyed{flare.id, decoyed}});
    }

    for (const Projectile& projectile : world.projectiles) {
        if (std::holds_alternative<ProjectileBehavior::Flare>(projectile.behavior.value) &&
            projectile.age >= projectile.lifetime) {
            events.push_back(TickEvent{TickEvent::FlareExpired{projectile.id}});
        }
    }
}

void apply_mine_hits(WorldState& world, const DefRegistry& registry, std::vector<TickEvent>& events,
                     const SpatialGrid& ship_grid) {
    std::vector<std::uint32_t> nearby;
    for (Projectile& mine : world.projectiles) {
        if (mine.is_dead()) continue;
        const auto* behavior = std::get_if<ProjectileBehavior::Mine>(&mine.behavior.value);
        if (behavior == nullptr || behavior->deploying) continue;
        if (mine.team == kNoTeam) continue;  // a mine of no team is hostile to nobody
        // Ships are walked in the grid's order, not by distance: the first
        // qualifying ship is hit even when another one is closer.
        ship_grid.query(mine.x, mine.y, mine.radius + kShipQueryMargin, nearby);
        if (!detonate_on_ship(world, mine, registry, nearby, events))
            detonate_on_station(world, mine, registry, events);
    }
}

void apply_pulses(WorldState& world, const DefRegistry& registry,
                  std::vector<TickEvent>& /*events*/, const SpatialGrid& ship_grid) {
    std::vector<std::uint32_t> nearby;
    for (Projectile& projectile : world.projectiles) {
        if (projectile.is_dead()) continue;
        auto* pulse = std::get_if<ProjectileBehavior::Pulse>(&projectile.behavior.value);
        if (pulse == nullptr || projectile.team == kNoTeam) continue;
        ship_grid.query(projectile.x, projectile.y, pulse->pulse_radius + kShipQueryMargin, nearby);
        for (const std::uint32_t index : nearby) {
            if (index >= world.ships.size()) continue;
            Ship& ship = world.ships[index];
            if (!ship.is_alive() || !teams_hostile(ship.team, projectile.team)) continue;
            const CombatId who = ship.combat_id();
            if (std::find(pulse->hit.begin(), pulse->hit.end(), who) != pulse->hit.end()) continue;
            const float reach =
                registry.ship(ship.ship_def_id).collider_radius + pulse->pulse_radius;
            const float dx = ship.x - projectile.x;
            const float dy = ship.y - projectile.y;
            if (!(reach >= std::sqrt(dx * dx + dy * dy))) continue;
            ship.stun_timer = kPulseStunTime;
            pulse->hit.push_back(who);
        }
    }
}

void retain_live_projectiles(std::vector<Projectile>& projectiles) {
    std::erase_if(projectiles, [](const Projectile& projectile) {
        return projectile.is_dead() || projectile.age >= projectile.lifetime;
    });
}

}  // namespace vx
