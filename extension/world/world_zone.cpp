// VxWorld: the zone's description, its extent, its snapshot and emptying
// the zone copy. Clearing frees every registered visual, the zone objects
// included, and starts from an empty zone state; the map size, the local
// player, the session, the hangar, the caches, the outbox and the text
// queues stay.

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "core/protocol/world_snapshot.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/output/output_sink.hpp"
#include "extension/entities/zone_object.hpp"
#include "extension/net/transport/debug_log.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// Frees the node of every key of `registry` and empties it.
template <class Key, class T>
void free_all(NodeRegistry<Key, T>& registry) {
    // The keys are copied first because take changes the map, and erasing an entry while iterating
    // over it would invalidate the iterator.
    std::vector<Key> keys;
    keys.reserve(registry.nodes.size());
    for (const auto& [key, handle] : registry.nodes) keys.push_back(key);
    for (const Key& key : keys) {
        // A node that is already gone comes back as null and is skipped. queue_free defers the
        // deletion, so the node may still exist until the engine processes its queue.
        if (T* node = registry.take(key)) node->queue_free();
    }
}

constexpr float kPulseTexturePixels = 136.0f;
// How many unknown ids a refused snapshot's warning names.
constexpr std::size_t kNamedUnknownIds = 8;

// Zero passes, while NaN, both infinities and negative sizes are refused.
bool acceptable_map_size(float size) { return std::isfinite(size) && size >= 0.0f; }

ProjectileVisualRecord::Kind visual_kind_of(const ProjectileBehavior& behavior) {
    // The numbers are positions of the alternatives in the behavior variant, so reordering that
    // variant changes the visuals without any compile error. The first alternative and any later
    // addition are shown as a gun shot.
    switch (behavior.value.index()) {
        case 1:
            return ProjectileVisualRecord::Kind::Missile;
        case 2:
            return ProjectileVisualRecord::Kind::Mine;
        case 3:
            return ProjectileVisualRecord::Kind::Flare;
        case 4:
            return ProjectileVisualRecord::Kind::SpecialEffect;
        default:
            return ProjectileVisualRecord::Kind::GunShot;
    }
}

}  // namespace

void VxWorld::remove_projectile_visual(std::uint64_t fire_id) {
    // Taking the node unregisters it first, so a second call for the same id finds nothing and
    // does no harm.
    engine::Node2D* node = projectile_nodes.take(fire_id);
    if (!node) return;
    // A mine plays its detonation and frees itself.
    if (node->has_method("detonate")) {
        node->call("detonate");
    } else {
        node->queue_free();
    }
}

void VxWorld::clear() {
    free_all(ship_nodes);
    std::vector<std::uint64_t> projectiles;
    projectiles.reserve(projectile_nodes.nodes.size());
    for (const auto& [key, handle] : projectile_nodes.nodes) projectiles.push_back(key);
    // Projectiles do not go through free_all, because a node with a detonate method has to be told
    // to detonate instead of being freed at once.
    for (std::uint64_t key : projectiles) remove_projectile_visual(key);
    station_spawner.clear();
    free_all(cargo_nodes);
    free_all(meteor_nodes);
    free_all(squad_base_nodes);
    free_all(debris_nodes);
    // Zone objects belong to the zone too: a new zone brings its own.
    for (const engine::Handle<engine::Node2D>& handle : zone_object_nodes) {
        if (engine::Node2D* node = handle.get()) node->queue_free();
    }
    zone_object_nodes.clear();
    // Replaced only after the visuals are released. The own shots and the mark are reset with it
    // because they refer to the old zone's contents.
    world = WorldState();
    local_player.own_shots.clear();
    local_player.mark = -1;
}

void VxWorld::apply_zone_info(const ServerMsg::ZoneInfo& info) {
    // Emptying comes first and is not undone when the size below is refused; the zone then starts
    // empty with the former map size, and the other fields are still taken over.
    clear();
    // The larger extent; a NaN one gives way to the other.
    const float size = std::fmax(info.width, info.height);
    if (acceptable_map_size(size)) {
        sim_config.world_size = size;
    } else {
        engine::push_warning(fmt::format("apply_zone_info: refused the map size {}; keeping {}", size,
                                         sim_config.world_size));
    }
    zone_aux_id = info.aux_id;
    zone_aux_a = info.aux_a;
    zone_aux_b = info.aux_b;
    zone_aux_names = info.aux_names;
}

float VxWorld::map_size() const { return sim_config.world_size; }

void VxWorld::set_map_size(float size) {
    // A size that is not a finite, non-negative number would clamp every
    // ship to the origin.
    if (!acceptable_map_size(size)) {
        engine::push_warning(
            fmt::format("set_map_size: refused the map size {}; keeping {}", size, sim_config.world_size));
        return;
    }
    sim_config.world_size = size;
}

void VxWorld::spawn_zone_object(std::int64_t id, const engine::String& name, const engine::String& obj_type,
                                float x, float y, std::int64_t level, const engine::String& destination,
                                std::int64_t team) {
    // Only these two exact type names lead to a station; every other type becomes a plain zone
    // object. The chosen text is the key of the station definition in the registry.
    const char* station_def = obj_type == "Starbase" ? "starbase" : (obj_type == "TeamBase" ? "team_base" : nullptr);
    if (station_def) {
        const StationDef& def = registry.station(station_def);
        const std::int64_t local = local_player.local_id ? static_cast<std::int64_t>(*local_player.local_id) : -1;
        // The spawner owns this visual, so it is not added to zone_object_nodes; clear releases it
        // through the spawner.
        station_spawner.spawn_station(id, name, obj_type, x, y, static_cast<std::int32_t>(level), team, local,
                                      def.radius, def.max_structure);
        return;
    }
    auto* object = engine::make_object<VxZoneObject>();
    object->setup(fmt::format("{}", id), name, obj_type, x, y, level, destination);
    // The container may be unset or already freed. The object is then not shown, but it is still
    // recorded below so that clear can free it.
    if (zone_object_container) {
        if (engine::Node* container = zone_object_container->get()) container->add_child(object);
    }
    zone_object_nodes.emplace_back(object);
}

void VxWorld::apply_snapshot(const engine::PackedByteArray& world_data) {
    // Decoding fills a separate state, so a damaged snapshot leaves the current zone as it was.
    WireResult<WorldState> decoded = WorldSnapshot::deserialize(std::span<const std::uint8_t>(world_data));
    if (!decoded) {
        emit_debug(DebugLevel::kWarning, fmt::format("failed to deserialize World snapshot: {}", decoded.error()));
        return;
    }
    WorldState next = std::move(decoded).value();

    // A state naming a definition the registry lacks would abort every later
    // tick part-way, at that id: the snapshot is refused whole.
    const std::vector<UnknownDefinitionId> unknown = next.unknown_definition_ids(registry);
    if (!unknown.empty()) {
        std::string names;
        // At most eight ids are named: with ten unknown ones the warning lists eight and ends in
        // dots.
        for (std::size_t i = 0; i < unknown.size() && i < kNamedUnknownIds; ++i) {
            if (i > 0) names += ", ";
            names += fmt::format("{} '{}'", UnknownDefinitionId::kind_name(unknown[i].kind), unknown[i].id);
        }
        if (unknown.size() > kNamedUnknownIds) names += ", ...";
        engine::push_warning(fmt::format("apply_snapshot: refused a snapshot naming unknown definitions: {}", names));
        return;
    }

    // The old ids are collected now because the move below overwrites the lists they come from,
    // and the old visuals can only be found by these keys.
    std::vector<std::int64_t> old_ships;
    old_ships.reserve(world.ships.size());
    for (const Ship& ship : world.ships) old_ships.push_back(static_cast<std::int64_t>(ship.id));
    std::vector<std::uint64_t> old_projectiles;
    old_projectiles.reserve(world.projectiles.size());
    for (const Projectile& projectile : world.projectiles) old_projectiles.push_back(projectile.id.to_packed());

    // The kinds are settled before the visual setups are built from these ships. The local
    // player's id wins over every other rule; a ship counts as Ai when either the snapshot or the
    // id rule says so, and all others become Remote, even one that arrives marked Local.
    for (Ship& ship : next.ships) {
        if (local_player.local_id && ship.id == *local_player.local_id) {
            ship.kind = ShipKind::Local;
        } else if (ship.kind == ShipKind::Ai || ship_kind_for_id(static_cast<std::int64_t>(ship.id)) == ShipKind::Ai) {
            ship.kind = ShipKind::Ai;
        } else {
            ship.kind = ShipKind::Remote;
        }
    }

    // Every lookup that could abort happens before the world changes.
    std::vector<ShipVisualSetup> ship_specs;
    ship_specs.reserve(next.ships.size());
    for (const Ship& ship : next.ships) ship_specs.push_back(ship_visual_setup_of(ship));
    std::vector<std::pair<std::uint64_t, ProjectileVisualRecord>> shots;
    shots.reserve(next.projectiles.size());
    for (const Projectile& projectile : next.projectiles) {
        ProjectileVisualRecord record;
        record.kind = visual_kind_of(projectile.behavior);
        record.def_id = projectile.def_id;
        record.x = projectile.x;
        record.y = projectile.y;
        record.rotation = projectile.angle;
        if (record.kind == ProjectileVisualRecord::Kind::SpecialEffect) {
            const SpecialDef& special = registry.special(projectile.def_id);
            // The scales turn radii into fractions of the texture size: a radius of 68 gives 0.5
            // and a maximum radius of 272 gives 2.
            record.start_scale = special.radius / kPulseTexturePixels;
            record.final_scale = special.max_radius / kPulseTexturePixels;
            record.life_time = special.lifetime;
        }
        shots.emplace_back(projectile.id.to_packed(), std::move(record));
    }

    // From here on the new state is in force, so everything that could refuse the snapshot has to
    // stay above this line.
    world = std::move(next);
    local_player.own_shots.clear();
    // The old visuals go before the new ones are made. A ship present in both states has the same
    // key, and removing it afterwards would take away its new visual.
    for (const std::int64_t id : old_ships) {
        if (auto* visual = ship_nodes.take(id)) visual->queue_free();
    }
    for (const std::uint64_t id : old_projectiles) remove_projectile_visual(id);
    for (const ShipVisualSetup& spec : ship_specs) ensure_ship_visual(spec.id, spec);
    // Runs after the ship visuals are rebuilt, since the former local visual has just been
    // released.
    refresh_local_ship_refs();
    for (const auto& [id, record] : shots) spawn_projectile_visual(id, record);
    // Reads the wrecks from the new state, which has already been moved into place.
    for (const DebrisRecord& wreck : world.debris) {
        spawn_debris(static_cast<std::int64_t>(wreck.id), -1, wreck.visual_id, wreck.ship_def_id, wreck.x, wreck.y,
                     wreck.heading);
    }
}

void VxWorld::bind_zone_methods(engine::ClassBuilder<VxWorld>& c) {
    c.method("set_map_size", &VxWorld::set_map_size, {"size"})
        .doc("Set the side of the square zone; a size that is not finite or is negative is refused.");
    c.method("map_size", &VxWorld::map_size).doc("The side of the square zone.");
    c.method("clear", &VxWorld::clear)
        .doc("Empty the zone copy: free every ship, projectile, station, cargo, meteor, squad base, wreck and "
             "zone object visual and start from an empty zone state.");
    c.method("apply_snapshot", &VxWorld::apply_snapshot, {"world_data"})
        .doc("Replace the zone copy by the zone server's snapshot.");
    c.method("spawn_zone_object", &VxWorld::spawn_zone_object,
             {"id", "name", "obj_type", "x", "y", "level", "destination", "team"})
        .doc("Show one fixed object of the zone: a station for starbases and team bases.");
}

}  // namespace vx
