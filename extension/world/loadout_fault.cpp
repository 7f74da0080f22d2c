/*
 * Checks a loadout's ids against the registry one kind at a time and stops at the first one not
 * found. The order is ship, shield, capacitor, generator, guns, turrets, missiles, specials, and
 * it decides which fault is reported when several ids are wrong.
 */
#include "extension/world/loadout_fault.hpp"

#include <string_view>

#include <fmt/format.h>

namespace vx {

namespace {

std::string unknown(std::string_view kind, std::string_view id) { return fmt::format("unknown {} '{}'", kind, id); }

}  // namespace

std::optional<std::string> loadout_fault(const DefRegistry& registry, const ShipLoadout& loadout) {
    if (!registry.find_ship(loadout.ship_def_id)) return unknown("ship", loadout.ship_def_id);
    // The registry is asked even for an empty id, but its answer is then ignored; const void* lets
    // one lambda take every definition type.
    const auto missing = [](const std::string& id, const void* def) { return !id.empty() && def == nullptr; };
    if (missing(loadout.shield_id, registry.find_shield(loadout.shield_id))) return unknown("shield", loadout.shield_id);
    if (missing(loadout.capacitor_id, registry.find_capacitor(loadout.capacitor_id))) {
        return unknown("capacitor", loadout.capacitor_id);
    }
    if (missing(loadout.generator_id, registry.find_generator(loadout.generator_id))) {
        return unknown("generator", loadout.generator_id);
    }
    // Turret ids are looked up as guns, so a bad turret 'x' reads "unknown gun 'x'".
    for (const auto* list : {&loadout.guns, &loadout.turrets}) {
        for (const std::string& gun : *list) {
            if (missing(gun, registry.find_gun(gun))) return unknown("gun", gun);
        }
    }
    for (const SlotData& bank : loadout.missiles) {
        if (missing(bank.def_id, registry.find_missile(bank.def_id))) return unknown("missile", bank.def_id);
    }
    for (const SlotData& stack : loadout.specials) {
        if (missing(stack.def_id, registry.find_special(stack.def_id))) return unknown("special", stack.def_id);
    }
    return std::nullopt;
}

}  // namespace vx
