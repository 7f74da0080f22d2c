#include "core/def/loadout_price.hpp"

#include <limits>

#include "core/def/registry.hpp"

namespace vx {

namespace {

// Costs are arbitrary signed 64-bit values in a registered record, so the
// plain 64-bit sum could overflow (undefined, and a huge price could come
// out negative). The sum is taken exactly in 128 bits, which no realistic
// number of parts can overflow, and clamped to the 64-bit range at the end.
using WideSum = __int128;

std::int64_t clamp_to_i64(WideSum sum) {
    constexpr auto lo = static_cast<WideSum>(std::numeric_limits<std::int64_t>::min());
    constexpr auto hi = static_cast<WideSum>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(sum < lo ? lo : (sum > hi ? hi : sum));
}

}  // namespace

std::int64_t loadout_parts_price(std::string_view ship_def_id, std::string_view shield_id,
                                 std::string_view capacitor_id, std::string_view generator_id,
                                 std::span<const std::string_view> gun_ids,
                                 std::span<const std::string_view> turret_ids,
                                 std::span<const std::string_view> missile_ids,
                                 std::span<const std::string_view> special_ids,
                                 const DefRegistry& registry) {
    WideSum sum = registry.ship(ship_def_id).cost;
    sum += registry.fitted_shield(shield_id).cost;
    sum += registry.fitted_capacitor(capacitor_id).cost;
    sum += registry.fitted_generator(generator_id).cost;
    // Turrets hold guns, so both lists price the same way.
    for (auto list : {gun_ids, turret_ids}) {
        for (std::string_view id : list) {
            if (!id.empty()) sum += registry.gun(id).cost;
        }
    }
    // An empty id is an empty entry even if some record were registered
    // under the empty string.
    for (std::string_view id : missile_ids) {
        if (id.empty()) continue;
        if (const MissileDef* missile = registry.find_missile(id)) sum += missile->cost;
    }
    for (std::string_view id : special_ids) {
        if (id.empty()) continue;
        if (const SpecialDef* special = registry.find_special(id)) sum += special->cost;
    }
    return clamp_to_i64(sum);
}

}  // namespace vx
