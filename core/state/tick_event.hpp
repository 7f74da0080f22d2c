#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/def/identities.hpp"

namespace vx {

// One thing a tick produced. A tick returns its events in the order its
// steps produced them; the world node turns them into visual effects and
// into reports to the zone server, and nothing in the core reads them.
struct TickEvent {
    // A gun or turret fired (ships and stations).
    struct GunFired {
        FireId fire_id;
        CombatId shooter;
        std::string gun_type;  // the GunDef id
        float x = 0.0f;        // the muzzle
        float y = 0.0f;
        float speed = 0.0f;  // the projectile's speed
        float angle = 0.0f;
        bool is_turret = false;
        bool operator==(const GunFired&) const = default;
    };
    // A projectile other than a missile hit a ship or station.
    struct GunHit {
        FireId fire_id;
        CombatId target;
        CombatId shooter;        // the projectile's owner
        float shield_hp = 0.0f;  // the target's shield and hull after the hit
        float structure_hp = 0.0f;
        bool hit_shield = false;  // the shield was above 0 before the hit
        bool operator==(const GunHit&) const = default;
    };
    // A missile was launched (ships and stations).
    struct MissileFired {
        std::optional<std::uint64_t>
            target_id;  // the ship it homes on; absent for none or a station
        FireId fire_id;
        CombatId shooter;
        std::string missile_type;  // the MissileDef id
        float x = 0.0f;
        float y = 0.0f;
        float speed = 0.0f;
        float angle = 0.0f;
        bool operator==(const MissileFired&) const = default;
    };
    // A missile hit a ship or station; fields as GunHit.
    struct MissileHit {
        FireId fire_id;
        CombatId target;
        CombatId shooter;
        float shield_hp = 0.0f;
        float structure_hp = 0.0f;
        bool hit_shield = false;
        bool operator==(const MissileHit&) const = default;
    };
    // A ship used a special.
    struct SpecialUsed {
        FireId fire_id;
        CombatId shooter;
        std::string special_type;  // the SpecialDef id
        float x = 0.0f;
        float y = 0.0f;
        float speed = 0.0f;  // the ship's speed for flares, pulsars and mines, else 0
        float angle = 0.0f;
        bool operator==(const SpecialUsed&) const = default;
    };
    // A ship died; `killer` is its last attacker.
    struct ShipDestroyed {
        CombatId victim;
        std::optional<CombatId> killer;
        std::int32_t reward = 0;
        bool operator==(const ShipDestroyed&) const = default;
    };
    // A station's kill-on-sight list changed; `kos_ids` is the list as it
    // now stands.
    struct StationHostilesChanged {
        BaseId station;
        std::vector<std::uint64_t> kos_ids;
        bool operator==(const StationHostilesChanged&) const = default;
    };
    // A flare lured missiles off their target.
    struct MissilesDecoyed {
        FireId flare_id;
        std::vector<FireId> missile_ids;
        bool operator==(const MissilesDecoyed&) const = default;
    };
    struct FlareExpired {
        FireId flare_id;
        bool operator==(const FlareExpired&) const = default;
    };
    struct MineHit {
        FireId mine_id;
        CombatId target;
        float shield_hp = 0.0f;  // after the hit
        float structure_hp = 0.0f;
        bool operator==(const MineHit&) const = default;
    };
    // A wreck appeared where a ship died.
    struct DebrisSpawned {
        std::string ship_def_id;
        std::uint64_t id = 0;        // the wreck's id
        std::uint64_t owner_id = 0;  // the dead ship's id
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        std::uint8_t visual_id = 0;  // 0..3
        bool operator==(const DebrisSpawned&) const = default;
    };
    struct DebrisRemoved {
        std::uint64_t id = 0;  // the wreck's id
        bool operator==(const DebrisRemoved&) const = default;
    };
    struct StationDestroyed {
        BaseId station;
        CombatId killer;
        std::string def_id;
        float x = 0.0f;
        float y = 0.0f;
        std::uint32_t reward = 0;      // the StationDef's reward
        std::uint8_t killer_team = 0;  // team of the projectile that destroyed it
        std::uint8_t old_team = 0;     // the station's team before
        bool operator==(const StationDestroyed&) const = default;
    };

    std::variant<GunFired, GunHit, MissileFired, MissileHit, SpecialUsed, ShipDestroyed,
                 StationHostilesChanged, MissilesDecoyed, FlareExpired, MineHit, DebrisSpawned,
                 DebrisRemoved, StationDestroyed>
        value;

    bool operator==(const TickEvent&) const = default;
};

}  // namespace vx
