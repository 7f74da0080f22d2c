#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class DefRegistry;

// One stack of a loadout or cargo hold: a definition id and a quantity
// (rounds in a missile bank, charges of a special, units of cargo).
struct SlotData {
    std::string def_id;
    std::uint32_t quantity = 0;

    bool operator==(const SlotData&) const = default;
};

// Which default loadout to build: the best parts the hull's tier limits
// allow, or the cheapest parts of all.
enum class LoadoutMode : std::uint8_t { Best, Basic };

// The hull a ship flies and everything fitted to it. Loadouts arrive from
// the servers or are built here from the registry when nobody supplied one.
// An empty string in `guns` or `turrets` is an empty slot.
struct ShipLoadout {
    std::string ship_def_id;
    std::string shield_id;
    std::string capacitor_id;
    std::string generator_id;
    std::vector<std::string> guns;
    std::vector<std::string> turrets;
    std::vector<SlotData> missiles;
    std::vector<SlotData> specials;
    std::vector<SlotData> cargo;

    // The best default for a hull: for gun, shield, capacitor and generator
    // the part with the greatest (tier, cost) within the hull's tier limit
    // (the last met of equal keys), the chosen gun in every gun and turret
    // slot, and in every missile bank the damage missile with the greatest
    // overflow damage. Aborts for an unknown hull and for a kind with no
    // fitting part.
    static ShipLoadout best_for_ship(const DefRegistry& registry, std::string_view ship_def_id);
    // The basic default: the smallest keys (the first met of equal keys)
    // and no tier limits.
    static ShipLoadout basic_for_ship(const DefRegistry& registry, std::string_view ship_def_id);
    static ShipLoadout build_default(const DefRegistry& registry, std::string_view ship_def_id,
                                     LoadoutMode mode);

    // Total cost of hull and parts; quantities and cargo do not count. Aborts
    // with "Invalid definition ID." for an unknown hull, shield, capacitor,
    // generator, gun or turret id.
    std::int64_t price(const DefRegistry& registry) const;

    bool operator==(const ShipLoadout&) const = default;
};

}  // namespace vx
