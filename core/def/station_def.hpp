#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/def/mount_point.hpp"

namespace vx {

// A station kind: its shield scaling, full hull, destruction reward and hit
// radius. Several values (shield id, racks, turret mounts, cost, the extra
// factors and bytes) are carried as table data that no client code reads.
struct StationDef {
    std::string id;
    std::string name;
    std::string shield_id;
    std::vector<std::string> missile_ids;
    std::vector<MountPoint> turret_mounts;
    std::int64_t cost = 0;
    float shield_factor = 0.0f;
    float shield_regen_factor = 0.0f;
    float extra_factor_a = 0.0f;
    float max_structure = 0.0f;
    float extra_factor_b = 0.0f;
    std::uint32_t reward = 0;
    float radius = 0.0f;
    std::array<std::uint8_t, 5> extra_bytes{};

    bool operator==(const StationDef&) const = default;
};

}  // namespace vx
