/*
 * Turns station events into calls on the visual kept for that station in a map of weak handles.
 * Each function that takes a packed id normalises it first, so ids that differ only in the bits
 * normalising drops reach the same visual. Spawning fills the map and clearing empties it; in
 * between, an event without a live visual changes nothing, and only a destruction warns about it.
 */
#include "extension/world/station_spawner.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "core/def/identities.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "engine/variant/variant.hpp"
#include "extension/entities/station_visual.hpp"

namespace vx {

namespace {

// Bounds of the number in the scene path: level 0 gives generic_base1 and level 7 gives
// generic_base4.
constexpr std::int32_t kFirstSceneLevel = 1;
constexpr std::int32_t kLastSceneLevel = 4;
// Given to the visual on destruction; a later capture overwrites it with the new owner.
constexpr std::int64_t kRuinedTeam = 255;
constexpr float kShieldFlashSeconds = 0.3f;
// The visual recolours on the frame after a capture.
constexpr std::uint32_t kRecolorNow = 9;

}  // namespace

// The casts keep all 64 bits and only change how the sign is read; the round trip through BaseId
// does the normalising.
std::int64_t GodotStationSpawner::normalise(std::int64_t packed_id) {
    return static_cast<std::int64_t>(BaseId::from_packed(static_cast<std::uint64_t>(packed_id)).to_packed());
}

VxStationVisual* GodotStationSpawner::find(std::int64_t packed_id) const {
    return visuals.find(normalise(packed_id));
}

void GodotStationSpawner::spawn_station(std::int64_t packed_id, const std::string& name, const std::string& type,
                                        float x, float y, std::int32_t level, std::int64_t team,
                                        std::int64_t local_player_id, float collider_radius, float max_structure) {
    const std::int64_t key = normalise(packed_id);
    // A station described again replaces its earlier visual.
    if (VxStationVisual* earlier = visuals.take(key)) earlier->queue_free();
    // Only the path uses the clamped level; setup receives the level as it was passed in.
    const std::int32_t scene_level = std::clamp(level, kFirstSceneLevel, kLastSceneLevel);
    const std::string path = fmt::format("res://scenes/stations/generic_base{}.tscn", scene_level);
    auto* visual = engine::make_object<VxStationVisual>();
    // Under a container that is already in the tree, the visual enters the tree here, before setup
    // has given it any data.
    if (engine::Node* container = visuals.container_node()) container->add_child(visual);
    visual->setup(key, name, type, x, y, level, path, collider_radius, max_structure);
    visual->set_team(team);
    visual->set_local_player_id(local_player_id);
    visuals.put(key, visual);
}

void GodotStationSpawner::on_captured(std::int64_t packed_id, std::int64_t new_team) {
    const std::int64_t key = normalise(packed_id);
    VxStationVisual* visual = visuals.find(key);
    if (!visual) return;
    engine::print(fmt::format("[station_spawner] on_captured id={} new_team={} was_destroyed={}", key, new_team,
                              visual->get_is_destroyed()));
    visual->set_team(new_team);
    visual->set_structure_hp(visual->get_max_structure());
    // A station captured intact skips this and keeps the scene it shows; only a ruined one has its
    // flag cleared and its visual reloaded.
    if (visual->get_is_destroyed()) {
        visual->set_is_destroyed(false);
        visual->reload_visual();
    }
    visual->set_recolor_counter(kRecolorNow);
}

void GodotStationSpawner::on_hit(std::int64_t packed_id) {
    if (VxStationVisual* visual = visuals.find(normalise(packed_id))) visual->set_shield_flash_timer(kShieldFlashSeconds);
}

void GodotStationSpawner::on_destroyed(std::int64_t packed_id) {
    const std::int64_t key = normalise(packed_id);
    VxStationVisual* visual = visuals.find(key);
    if (!visual) {
        engine::push_warning(fmt::format("[station_spawner] on_destroyed id={} — node not found!", key));
        return;
    }
    // A repeated destruction event stops here, so the explosion does not replay until the flag is
    // cleared, as a capture does.
    if (visual->get_is_destroyed()) return;
    engine::print(fmt::format("[station_spawner] on_destroyed id={} — playing explosion, swapping to ruined", key));
    visual->play_explosion();
    visual->set_team(kRuinedTeam);
    visual->set_structure_hp(0.0f);
    visual->set_shield_hp(0.0f);
    visual->set_is_destroyed(true);
    visual->swap_to_ruined_visual();
}

void GodotStationSpawner::on_turret_fired(std::int64_t packed_id, float rotation) {
    if (VxStationVisual* visual = visuals.find(normalise(packed_id))) visual->on_turret_fired(rotation);
}

void GodotStationSpawner::update_kill_on_sight(std::int64_t packed_id, std::span<const std::uint64_t> player_ids) {
    VxStationVisual* visual = visuals.find(normalise(packed_id));
    if (!visual) return;
    engine::PackedInt64Array ids;
    ids.reserve(player_ids.size());
    // The packed array holds signed values, so an id of 2^63 or more is stored as a negative
    // number with the same bits.
    for (const std::uint64_t id : player_ids) ids.push_back(static_cast<std::int64_t>(id));
    visual->update_kill_on_sight(engine::Variant(ids));
}

void GodotStationSpawner::update_station_hp(std::int64_t packed_id, float shield, float structure) {
    VxStationVisual* visual = visuals.find(normalise(packed_id));
    if (!visual) return;
    visual->set_shield_hp(shield);
    visual->set_structure_hp(structure);
}

void GodotStationSpawner::set_local_player(std::int64_t local_player_id) {
    // Reaches only the visuals present now; one spawned later gets its player id from
    // spawn_station.
    for (const auto& [key, handle] : visuals.nodes) {
        if (VxStationVisual* visual = handle.get()) visual->set_local_player_id(local_player_id);
    }
}

void GodotStationSpawner::clear() {
    // Taking a key erases it from the map, so the keys are copied first instead of erasing during
    // the walk. A key whose node is already freed is erased too, with nothing left to free.
    std::vector<std::int64_t> keys;
    keys.reserve(visuals.nodes.size());
    for (const auto& [key, handle] : visuals.nodes) keys.push_back(key);
    for (const std::int64_t key : keys) {
        if (VxStationVisual* visual = visuals.take(key)) visual->queue_free();
    }
}

}  // namespace vx
