#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vx {

class DefRegistry;

// The price of a fitted hull: the costs of the hull, shield, capacitor and
// generator (an empty id is an empty mount and costs nothing; any other id
// must exist, else the registry's getter aborts), of every non-empty gun and turret id (unknown ones abort),
// and of every missile and special id that names a definition (empty or
// unknown ones add nothing), each counted once per entry. Both loadouts and
// live ships are priced through this one routine.
//
// A sum beyond the range of a signed 64-bit integer is clamped to its
// nearest limit instead of overflowing.
std::int64_t loadout_parts_price(std::string_view ship_def_id, std::string_view shield_id,
                                 std::string_view capacitor_id, std::string_view generator_id,
                                 std::span<const std::string_view> gun_ids,
                                 std::span<const std::string_view> turret_ids,
                                 std::span<const std::string_view> missile_ids,
                                 std::span<const std::string_view> special_ids,
                                 const DefRegistry& registry);

}  // namespace vx
