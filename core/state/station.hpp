#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/def/identities.hpp"
#include "core/state/aggro_entry.hpp"
#include "core/state/gun_mount.hpp"
#include "core/state/hash_map.hpp"
#include "core/state/lock_key.hpp"
#include "core/state/missile_rack.hpp"

namespace vx {

// One station of the zone: its identity, shield and hull, turrets and
// racks, its kill-on-sight list and the hit streaks of its attackers. A
// station of team 255 (also every destroyed one) is skipped by the station
// step. The fields are in the order the world snapshot carries them.
struct Station {
    BaseId id;
    std::string def_id;     // its StationDef; also the name the target display shows
    std::string shield_id;  // its own ShieldDef, not the StationDef's
    std::string label;      // carried, not read by the core
    std::uint8_t team = 0;
    float x = 0.0f;
    float y = 0.0f;
    float shield = 0.0f;
    float hull = 0.0f;
    std::vector<GunMount> turrets;  // offsets from the station centre
    std::vector<MissileRack> racks;
    bool unlimited_missiles = false;           // racks fire without using ammo
    float missile_cooldown = 0.0f;             // seconds until the next launch
    std::vector<std::uint64_t> kos_ids;        // ships shot on sight whatever their team
    HashMap<std::uint64_t, AggroEntry> aggro;  // by attacking ship id
    float clock = 0.0f;                        // the station's own seconds
    std::uint32_t shot_seq = 0;                // seq of the station's next shot

    std::uint32_t lock_key() const { return station_lock_key(id.seq); }

    bool operator==(const Station&) const = default;
};

}  // namespace vx
