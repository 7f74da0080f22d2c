#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/state/station_events.hpp"
#include "extension/world/node_registry.hpp"

namespace vx {

class VxStationVisual;

// The world's keeper of station visuals: one VxStationVisual per station
// of the zone under its normalised packed id, created in the "Objects"
// container, with every station event forwarded to it. The map holds weak
// handles, so a visual that freed itself reads as absent.
class GodotStationSpawner : public StationEvents {
  public:
    // Owner id bits cleared when the owner kind is none, sequence cut to 32
    // bits: the key every station operation uses.
    static std::int64_t normalise(std::int64_t packed_id);

    // Creates the visual of a station; an earlier visual under the same key
    // is freed first so that none is orphaned.
    void spawn_station(std::int64_t packed_id, const std::string& name, const std::string& type, float x,
                       float y, std::int32_t level, std::int64_t team, std::int64_t local_player_id,
                       float collider_radius, float max_structure);

    void on_captured(std::int64_t packed_id, std::int64_t new_team) override;
    void on_hit(std::int64_t packed_id) override;
    void on_destroyed(std::int64_t packed_id) override;
    void on_turret_fired(std::int64_t packed_id, float rotation) override;
    void update_kill_on_sight(std::int64_t packed_id, std::span<const std::uint64_t> player_ids) override;

    void update_station_hp(std::int64_t packed_id, float shield, float structure);
    void set_local_player(std::int64_t local_player_id);
    // Frees every visual and empties the map; the container stays.
    void clear();

    // The visual of a station, found under the normalised id as stored.
    VxStationVisual* find(std::int64_t packed_id) const;

    NodeRegistry<std::int64_t, VxStationVisual> visuals;
};

}  // namespace vx
