// VxWorld: the shots, missiles and specials the zone server announces, put
// into the zone copy so that the local tick flies them; their visuals under
// "Projectiles"; the server's verdicts on hits and its missile corrections.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/def/special_kind.hpp"
#include "core/state/damage.hpp"
#include "core/state/hash_set.hpp"
#include "engine/object/class_builder.hpp"
#include "extension/entities/flare_effect.hpp"
#include "extension/entities/gun_projectile.hpp"
#include "extension/entities/mine_effect.hpp"
#include "extension/entities/missile_projectile.hpp"
#include "extension/entities/special_effect.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// Divisor that turns a pulse radius into a scale for its visual: a radius of 68 gives 0.5, one of
// 272 gives 2.0.
constexpr float kPulseTexturePixels = 136.0f;
// Floor for the lifetime a pulse's growth is divided by. With a lifetime of 0 and 100 units to
// grow, the rate is 10,000 instead of a division by zero.
constexpr float kMinPulseLifetime = 0.01f;
// Floor for the period handed to a mine: a definition with period 0 yields 0.1, one with 2 keeps
// its 2.
constexpr float kMinMineArming = 0.1f;

// Types whose id is looked up among the ships: 0 and 1 become player identities and 3 an AI
// identity in shooter_identity. Type 2, a station, is left out because its id is packed
// differently.
bool is_ship_type(std::int64_t type) { return type == 0 || type == 1 || type == 3; }

}  // namespace

// Turns the announced pair of type and id into the identity stored as a projectile's owner. Types
// 0 and 1 give the same identity for the same id, and an unknown type gives a default CombatId
// instead of an error.
CombatId VxWorld::shooter_identity(std::int64_t type, std::int64_t id) {
    switch (type) {
        case 0:
        case 1:
            return CombatId{CombatId::Player{static_cast<std::uint64_t>(id)}};
        case 2:
            return CombatId{CombatId::Station{BaseId::from_packed(static_cast<std::uint64_t>(id))}};
        case 3:
            return CombatId{CombatId::Ai{static_cast<std::uint64_t>(id)}};
        default:
            return CombatId{};
    }
}

// Team 0 stands for every failure here: a ship or station missing from the zone copy, or an
// unknown type. The shot is still added in that case, with team 0.
std::uint8_t VxWorld::shooter_team(std::int64_t type, std::int64_t id) const {
    if (is_ship_type(type)) {
        const Ship* ship = world.ship_by_id(static_cast<std::uint64_t>(id));
        return ship ? ship->team : 0;
    }
    if (type == 2) {
        // The station's number sits above the low 20 bits of the packed id. The cast to unsigned
        // comes before the shift so that zeros are shifted in: 5,242,883 is 5 * 1,048,576 + 3 and
        // gives station 5.
        const Station* station = world.station_by_id(static_cast<std::uint32_t>(static_cast<std::uint64_t>(id) >> 20));
        return station ? station->team : 0;
    }
    return 0;
}

// Puts one announced shot into the zone copy, which the local tick then flies, and creates its
// visual under the same fire id. The announcement supplies position, speed and heading; lifetime,
// radius and damage come from the registry definition.
void VxWorld::add_projectile(std::int64_t fire_id, std::int64_t shooter_type, std::int64_t shooter_id, float x,
                             float y, float velocity, float heading, const engine::String& def_id,
                             std::int64_t target_id, bool is_missile, bool is_turret) {
    // The echo of a shot the client already simulates.
    if (local_player.own_shots.erase(static_cast<std::uint64_t>(fire_id)) > 0) return;

    const CombatId shooter = shooter_identity(shooter_type, shooter_id);
    const std::uint8_t team = shooter_team(shooter_type, shooter_id);
    // Ships and stations keep their turrets under different keys. A ship's id is passed on as it
    // is, while a station's is normalised first, as apply_hit does for the same spawner.
    if (is_turret) {
        if (is_ship_type(shooter_type)) {
            ship_turret_fired(shooter_id, heading);
        } else if (shooter_type == 2) {
            station_spawner.on_turret_fired(GodotStationSpawner::normalise(shooter_id), heading);
        }
    }

    Projectile projectile;
    // The flag decides which registry table def_id is looked up in, so a wrong flag would search
    // guns for a missile's id or the other way round.
    if (is_missile) {
        const MissileDef& missile = registry.missile(def_id);
        std::optional<CombatId> target;
        // An id below 1 means no target. The missile is then homing with an empty target, the same
        // state apply_missiles_decoyed leaves behind.
        if (target_id >= 1) target = CombatId{CombatId::Player{static_cast<std::uint64_t>(target_id)}};
        projectile.behavior.value = ProjectileBehavior::Homing{target, missile.turn_rate};
        projectile.lifetime = missile.lifetime;
        projectile.radius = missile.radius;
        projectile.damage = damage_values(missile.effect.damage_block());
    } else {
        const GunDef& gun = registry.gun(def_id);
        projectile.behavior.value = ProjectileBehavior::Bullet{};
        projectile.lifetime = gun.lifetime;
        projectile.radius = gun.radius;
        projectile.damage = damage_values(gun.effect.damage_block());
    }
    // Later messages find the projectile by this id, while its visual is stored under the packed
    // number. sweep_projectile_visuals joins the two through to_packed, so both must come from the
    // same fire_id.
    projectile.id = FireId::from_packed(static_cast<std::uint64_t>(fire_id));
    projectile.owner = shooter;
    projectile.def_id = def_id;
    projectile.x = x;
    projectile.y = y;
    projectile.angle = heading;
    projectile.speed = velocity;
    projectile.team = team;
    // The projectile is moved from here on. The visual's record below is therefore built from the
    // parameters, not from its fields.
    world.projectiles.push_back(std::move(projectile));

    // The visual starts half a round trip ahead, where the shot is now on
    // the server; the zone copy keeps the reported point.
    const VxClockSync* clock = local_control.clock.get();
    // Dividing by 2000 halves the round trip and turns milliseconds into seconds. A mean of 120 ms
    // gives a lead of 0.06 s, which at velocity 500 draws the shot 30 units ahead. Without a clock
    // the visual starts at the reported point.
    const float lead = clock ? static_cast<float>(clock->mean_round_trip_ms() / 2000.0) : 0.0f;
    ProjectileVisualRecord record;
    record.kind = is_missile ? ProjectileVisualRecord::Kind::Missile : ProjectileVisualRecord::Kind::GunShot;
    record.def_id = def_id;
    // The heading is an angle in radians with 0 along +x, so cosine and sine split the lead
    // distance into its two parts.
    record.x = x + std::cos(heading) * velocity * lead;
    record.y = y + std::sin(heading) * velocity * lead;
    record.rotation = heading;
    spawn_projectile_visual(static_cast<std::uint64_t>(fire_id), record);
}

// Handles two sorts of special. Flares, pulsars and mines become projectiles with a visual, much
// as in add_projectile but without the lead; the other kinds leave the zone's projectile list
// alone and end in an effect on the shooter.
void VxWorld::add_special_projectile(std::int64_t fire_id, std::int64_t shooter_type, std::int64_t shooter_id,
                                     const engine::String& special_type, float x, float y, float velocity,
                                     float heading) {
    // Specials share the set of own shots with guns and missiles, so an echoed flare, pulse or
    // mine is dropped here before a second one is made.
    if (local_player.own_shots.erase(static_cast<std::uint64_t>(fire_id)) > 0) return;

    const CombatId shooter = shooter_identity(shooter_type, shooter_id);
    const std::uint8_t team = shooter_team(shooter_type, shooter_id);
    const SpecialDef& special = registry.special(special_type);
    const std::string_view kind_name = special_kind_name(special.kind);

    const bool makes_projectile =
        special.kind == SpecialKind::Flare || special.kind == SpecialKind::Pulsar || special.kind == SpecialKind::Mines;
    if (!makes_projectile) {
        // The local player's own effects already played when it used them.
        const bool local_shooter =
            is_ship_type(shooter_type) && WorldState::is_locally_owned(world.ships, local_player.local_id, shooter);
        if (local_shooter) return;
    } else {
        ProjectileVisualRecord record;
        record.def_id = special_type;
        record.x = x;
        record.y = y;
        record.rotation = heading;
        Projectile projectile;
        // Each branch sets two things that must agree: the behaviour the tick works with and the
        // kind of visual. The fields common to all three kinds are filled in after the branches.
        if (special.kind == SpecialKind::Flare) {
            // The definition's chance is already a probability.
            projectile.behavior.value = ProjectileBehavior::Flare{special.chance, special.period, 0.0f};
            record.kind = ProjectileVisualRecord::Kind::Flare;
        } else if (special.kind == SpecialKind::Pulsar) {
            // Growth per second that takes the pulse from its first to its greatest radius over
            // its lifetime. From 20 to 220 in 2 s is 100 per second.
            const float growth = (special.max_radius - special.radius) / std::max(special.lifetime, kMinPulseLifetime);
            projectile.behavior.value = ProjectileBehavior::Pulse{0.0f, growth, special.max_radius, {}};
            record.kind = ProjectileVisualRecord::Kind::SpecialEffect;
            // The visual gets the same two radii as scales and the same lifetime, so that the
            // drawn ring spans what the zone copy's pulse covers.
            record.start_scale = special.radius / kPulseTexturePixels;
            record.final_scale = special.max_radius / kPulseTexturePixels;
            record.life_time = special.lifetime;
        } else {
            // The larger of the definition's period and the floor is used, so a missing or zero
            // period cannot give a mine with no delay at all.
            projectile.behavior.value = ProjectileBehavior::Mine{true, std::max(special.period, kMinMineArming)};
            record.kind = ProjectileVisualRecord::Kind::Mine;
        }
        // From here the three kinds are alike: identity, place and motion come from the
        // announcement, and lifetime, radius and damage from the special's definition.
        projectile.id = FireId::from_packed(static_cast<std::uint64_t>(fire_id));
        projectile.owner = shooter;
        projectile.def_id = special_type;
        projectile.team = team;
        projectile.x = x;
        projectile.y = y;
        projectile.angle = heading;
        projectile.speed = velocity;
        projectile.lifetime = special.lifetime;
        projectile.radius = special.radius;
        projectile.damage = damage_values(special.effect.damage_block());
        world.projectiles.push_back(std::move(projectile));
        spawn_projectile_visual(static_cast<std::uint64_t>(fire_id), record);
        // Runs after spawn_projectile_visual, since the mine's visual has to exist under this id
        // before teams can be set on it. The local team is passed as 0 when the local player has
        // no ship.
        if (special.kind == SpecialKind::Mines) {
            const Ship* ship = local_ship();
            set_mine_teams(static_cast<std::uint64_t>(fire_id), team, ship ? std::int64_t{ship->team} : 0);
        }
    }
    // A station's id is no ship id: only ship shooters have an effect.
    if (is_ship_type(shooter_type)) play_ship_special_effect(shooter_id, special_type, kind_name, x, y);
}

// Takes the projectile out of the zone copy and its visual out of the scene in one go. An id that
// matches no projectile leaves the list unchanged.
void VxWorld::remove_projectile(std::int64_t fire_id) {
    const FireId id = FireId::from_packed(static_cast<std::uint64_t>(fire_id));
    std::erase_if(world.projectiles, [&](const Projectile& projectile) { return projectile.id == id; });
    remove_projectile_visual(static_cast<std::uint64_t>(fire_id));
}

// Overwrites place, speed and heading in the zone copy; target, lifetime and damage stay as they
// are. A correction for a missile that is already gone has no effect.
void VxWorld::update_missile_position(std::int64_t fire_id, float x, float y, float velocity, float heading) {
    const FireId id = FireId::from_packed(static_cast<std::uint64_t>(fire_id));
    for (Projectile& projectile : world.projectiles) {
        if (projectile.id != id) continue;
        projectile.x = x;
        projectile.y = y;
        projectile.speed = velocity;
        projectile.angle = heading;
        return;
    }
}

// Frees the listed missiles from their targets. They stay in the zone and keep their lifetime and
// heading.
void VxWorld::apply_missiles_decoyed(std::uint64_t /*flare_id*/, const std::vector<std::uint64_t>& missile_ids) {
    for (const std::uint64_t packed : missile_ids) {
        const FireId id = FireId::from_packed(packed);
        const auto found = std::find_if(world.projectiles.begin(), world.projectiles.end(),
                                        [&](const Projectile& projectile) { return projectile.id == id; });
        // A missile that has already left the zone copy is skipped, and the rest of the list is
        // still handled.
        if (found == world.projectiles.end()) continue;
        // The check of the behaviour makes an id that belongs to a bullet, flare, pulse or mine
        // harmless: there is no target to clear, so nothing happens.
        if (auto* homing = std::get_if<ProjectileBehavior::Homing>(&found->behavior.value)) homing->target.reset();
    }
}

// The shield and structure figures are the values after the hit and are assigned, not subtracted,
// so the same verdict applied twice does not count damage twice.
void VxWorld::apply_hit(std::int64_t target_type, std::int64_t target_id, std::int64_t fire_id, bool hit_shield,
                        float shield_hp, float structure_hp) {
    const auto shot = static_cast<std::uint64_t>(fire_id);
    if (is_ship_type(target_type)) {
        const auto id = static_cast<std::uint64_t>(target_id);
        const PlayerEntry* entry = world.player_entry(id);
        // Read up front because the destruction branch passes it on with the visual. A ship
        // without a player entry counts as having no bounty.
        const std::int64_t bounty = entry ? entry->bounty : 0;
        Ship* ship = world.ship_by_id(id);
        bool shielded = hit_shield;
        if (ship) {
            // Taken before the new figures are written. Only a change from alive to no structure
            // enters the destruction branch, so a further hit on a wreck does not destroy it
            // again.
            const bool was_alive = ship->is_alive();
            // While either timer runs, the server's figures are ignored and the ship keeps its own
            // shield and structure.
            if (!(ship->hardshield_timer > 0.0f || ship->invuln_timer > 0.0f)) {
                ship->shield = shield_hp;
                ship->structure = structure_hp;
            }
            // For a ship in the zone the remaining shield decides about the flash: a hit that
            // takes the shield to 0 gives none, whatever hit_shield says. The flag itself counts
            // only when the ship is unknown.
            shielded = ship->shield > 0.0f;
            if (was_alive && ship->structure <= 0.0f) {
                ship->ai.life = LifeState::Destroyed;
                ship->speed = 0.0f;
                // Drops the positions buffered for this id, so none of them outlives the destroyed
                // ship.
                world.position_buffers.erase(id);
                if (shielded) flash_ship_shield(target_id);
                // This branch returns early and so misses the shared removal at the end of the
                // method; it has to clear the shot's visual itself.
                remove_projectile_visual(shot);
                destroy_ship_visual(target_id, 0, bounty);
                return;
            }
        }
        if (shielded) flash_ship_shield(target_id);
    } else if (target_type == 2) {
        // The station's number is unpacked from above the low 20 bits, as in shooter_team. The
        // spawner below is keyed differently and is told even when the zone copy has no such
        // station.
        if (Station* station =
                world.station_by_id(static_cast<std::uint32_t>(static_cast<std::uint64_t>(target_id) >> 20))) {
            station->shield = shield_hp;
            station->hull = structure_hp;
        }
        const std::int64_t key = GodotStationSpawner::normalise(target_id);
        station_spawner.update_station_hp(key, shield_hp, structure_hp);
        if (hit_shield) station_spawner.on_hit(key);
    }
    // Reached for unknown target types and missing targets too, so the shot's visual disappears
    // whatever it hit.
    remove_projectile_visual(shot);
}

void VxWorld::spawn_projectile_visual(std::uint64_t fire_id, const ProjectileVisualRecord& record) {
    // One visual per fire id: a repeated announcement keeps the existing node, and nothing new is
    // allocated.
    if (projectile_nodes.find(fire_id)) return;
    const auto id = static_cast<std::int64_t>(fire_id);
    // Every kind must set this in the switch, because the node is named and registered afterwards
    // without a null check. A new kind needs its own case here.
    engine::Node2D* node = nullptr;
    switch (record.kind) {
        case ProjectileVisualRecord::Kind::GunShot: {
            auto* shot = engine::make_object<VxGunProjectile>();
            shot->setup(id, record.def_id, record.x, record.y, record.rotation);
            node = shot;
            break;
        }
        case ProjectileVisualRecord::Kind::Missile: {
            auto* missile = engine::make_object<VxMissileProjectile>();
            missile->setup(id, record.def_id, 0, record.x, record.y, record.rotation);
            node = missile;
            break;
        }
        case ProjectileVisualRecord::Kind::Mine: {
            auto* mine = engine::make_object<VxMineEffect>();
            mine->setup(id, record.def_id, record.x, record.y);
            node = mine;
            break;
        }
        case ProjectileVisualRecord::Kind::Flare: {
            auto* flare = engine::make_object<VxFlareEffect>();
            flare->setup(id, record.def_id, record.x, record.y);
            node = flare;
            break;
        }
        case ProjectileVisualRecord::Kind::SpecialEffect: {
            auto* effect = engine::make_object<VxSpecialEffect>();
            effect->setup(id, record.def_id, record.x, record.y, record.start_scale, record.final_scale,
                          record.life_time);
            node = effect;
            break;
        }
    }
    // Named by its key: a name of its own is found free at once, where
    // thousands of same-named siblings would each be numbered in turn.
    node->set_name(engine::StringName(fmt::format("Projectile_{}", fire_id)));
    // Without a container the node is still registered under its key, so later look-ups and
    // removals find it.
    if (engine::Node* container = projectile_nodes.container_node()) container->add_child(node);
    projectile_nodes.put(fire_id, node);
}

// Frees the visuals whose projectile is no longer in the zone copy, whatever the reason it went.
// The list of projectiles is the authority here; the visuals only follow it.
void VxWorld::sweep_projectile_visuals() {
    if (projectile_nodes.nodes.empty()) return;
    // The live ids go into a set first, so that each visual costs one look-up instead of a pass
    // over all projectiles.
    HashSet<std::uint64_t> live;
    live.reserve(world.projectiles.size());
    for (const Projectile& projectile : world.projectiles) live.insert(projectile.id.to_packed());
    // Stale keys are collected first and removed in a second loop, because take changes the table
    // that this loop walks through.
    std::vector<std::uint64_t> stale;
    for (const auto& [key, handle] : projectile_nodes.nodes) {
        if (!live.contains(key)) stale.push_back(key);
    }
    for (const std::uint64_t key : stale) {
        // take hands the node over and forgets its key at once, while queue_free leaves the
        // deletion to the engine at the end of the frame.
        if (engine::Node2D* node = projectile_nodes.take(key)) node->queue_free();
    }
}

// Makes the handlers for single announcements callable by name. The argument names stand in the
// order of the C++ parameters. Decoys and the sweep are not bound and are reached from C++ alone.
void VxWorld::bind_projectile_methods(engine::ClassBuilder<VxWorld>& c) {
    c.method("add_projectile", &VxWorld::add_projectile,
             {"fire_id", "shooter_type", "shooter_id", "x", "y", "velocity", "heading", "def_id", "target_id",
              "is_missile", "is_turret"})
        .doc("A shot or missile the zone server announced.");
    c.method("add_special_projectile", &VxWorld::add_special_projectile,
             {"fire_id", "shooter_type", "shooter_id", "special_type", "x", "y", "velocity", "heading"})
        .doc("A special the zone server announced: a flare, pulse or mine, or an effect on the shooter.");
    c.method("remove_projectile", &VxWorld::remove_projectile, {"fire_id"})
        .doc("Remove a projectile and its visual.");
    c.method("apply_hit", &VxWorld::apply_hit,
             {"target_type", "target_id", "fire_id", "hit_shield", "shield_hp", "structure_hp"})
        .doc("The zone server's verdict on a hit.");
    c.method("update_missile_position", &VxWorld::update_missile_position,
             {"fire_id", "x", "y", "velocity", "heading"})
        .doc("The zone server's correction of a missile's flight.");
}

}  // namespace vx
