// VxWorld: the definitions and the local ship in forms the interface shows
// directly: tab-separated dumps of the registry, display names, purchase
// cards, the target panel's summary and the state of the local weapons.
// Nothing here changes any state.

#include <algorithm>
#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/def/loadout.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/output/output_sink.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// The ids of one definition kind sorted by their bytes (never by locale).
template <class Range>
std::vector<std::string> sorted_ids(const Range& ids) {
    // Works on a copy, so the range passed in keeps its order. Byte order puts "Z" before "a" and
    // "gun_10" before "gun_2".
    std::vector<std::string> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// One "id\tname\t<third>\tcost" line per definition of a tiered kind.
template <class Range, class Get, class Third>
engine::PackedStringArray four_field_dump(const Range& ids, Get get, Third third) {
    // The callers supply the lookup and the third column, so one loop serves every kind with this
    // layout. Fields are joined unescaped, which relies on ids and names that contain no tab.
    engine::PackedStringArray lines;
    for (const std::string& id : sorted_ids(ids)) {
        const auto& def = get(id);
        lines.push_back(fmt::format("{}\t{}\t{}\t{}", id, def.name, third(def), def.cost));
    }
    return lines;
}

// Turns a timer that counts up into the time still to wait: interval 2.0 with timer 0.5 gives 1.5,
// and timer 2.5 gives 0. A finished cooldown comes out as exactly 0, which is why the callers may
// test the result with ==.
float cooldown_left(float interval, float timer) {
    const float left = interval - timer;
    return left > 0.0f ? left : 0.0f;
}

}  // namespace

engine::PackedStringArray VxWorld::gun_defs_dump() const {
    // The lambda spells out its reference return type because a plain one would deduce a value and
    // copy the definition for each line. The tier is cast to int so that it prints as a plain
    // number.
    return four_field_dump(
        registry.gun_ids(), [&](const std::string& id) -> const GunDef& { return registry.gun(id); },
        [](const GunDef& d) { return static_cast<int>(d.tier); });
}

engine::PackedStringArray VxWorld::shield_defs_dump() const {
    return four_field_dump(
        registry.shield_ids(), [&](const std::string& id) -> const ShieldDef& { return registry.shield(id); },
        [](const ShieldDef& d) { return static_cast<int>(d.tier); });
}

engine::PackedStringArray VxWorld::capacitor_defs_dump() const {
    return four_field_dump(
        registry.capacitor_ids(),
        [&](const std::string& id) -> const CapacitorDef& { return registry.capacitor(id); },
        [](const CapacitorDef& d) { return static_cast<int>(d.tier); });
}

engine::PackedStringArray VxWorld::generator_defs_dump() const {
    return four_field_dump(
        registry.generator_ids(),
        [&](const std::string& id) -> const GeneratorDef& { return registry.generator(id); },
        [](const GeneratorDef& d) { return static_cast<int>(d.tier); });
}

engine::PackedStringArray VxWorld::missile_defs_dump() const {
    // The third column is a constant 0, which keeps the cost in the fourth column as in the tiered
    // dumps.
    return four_field_dump(
        registry.missile_ids(), [&](const std::string& id) -> const MissileDef& { return registry.missile(id); },
        [](const MissileDef&) { return 0; });
}

engine::PackedStringArray VxWorld::special_defs_dump() const {
    engine::PackedStringArray lines;
    for (const std::string& id : sorted_ids(registry.special_ids())) {
        const SpecialDef& def = registry.special(id);
        // Specials that cannot be bought are left out here, while the other dumps list every
        // definition of their kind. The line count may therefore be lower than the number of
        // registered specials.
        if (!def.purchasable) continue;
        lines.push_back(fmt::format("{}\t{}\t0\t{}", id, def.name, def.cost));
    }
    return lines;
}

engine::PackedStringArray VxWorld::trade_good_defs_dump() const {
    engine::PackedStringArray lines;
    for (const std::string& id : sorted_ids(registry.trade_good_ids())) {
        const TradeGoodDef& def = registry.trade_good(id);
        // Three columns only: the price is the third field here, not the fourth, so a parser for
        // the other dumps does not fit these lines.
        lines.push_back(fmt::format("{}\t{}\t{}", id, def.name, def.base_cost));
    }
    return lines;
}

// Tries the kinds one after the other and takes the first match, so an id used by both a gun and a
// shield yields the gun's name. Ships and trade goods are not searched, and their ids come back
// unchanged unless one of the searched kinds shares them. An empty id gives an empty name.
engine::String VxWorld::def_name(const engine::String& def_id) const {
    if (def_id.empty()) return {};
    if (const auto* d = registry.find_gun(def_id)) return d->name;
    if (const auto* d = registry.find_shield(def_id)) return d->name;
    if (const auto* d = registry.find_capacitor(def_id)) return d->name;
    if (const auto* d = registry.find_generator(def_id)) return d->name;
    if (const auto* d = registry.find_missile(def_id)) return d->name;
    if (const auto* d = registry.find_special(def_id)) return d->name;
    return def_id;
}

// Combines two loadouts: shield, energy, charge rate and top weapon come from the best one the
// ship can have, while the price is that of the basic one. The card thus shows what the ship can
// reach next to what it costs to start with. The hull figures are copied straight from the
// definition.
ShipCard VxWorld::ship_card(const std::string& ship_def_id, const ShipDef& ship) const {
    const ShipLoadout best = ShipLoadout::best_for_ship(registry, ship_def_id);
    const ShieldDef& shield = registry.shield(best.shield_id);
    const CapacitorDef& capacitor = registry.capacitor(best.capacitor_id);
    const GeneratorDef& generator = registry.generator(best.generator_id);
    ShipCard card;
    card.ship_def_id = ship_def_id;
    card.name = ship.name;
    // Takes the first gun of the best loadout without comparing any, so the result depends on the
    // order in which that loadout lists its guns. A ship without guns gets an empty name, since
    // front() on an empty list is undefined.
    card.top_weapon = best.guns.empty() ? std::string() : registry.gun(best.guns.front()).name;
    card.price = ShipLoadout::basic_for_ship(registry, ship_def_id).price(registry);
    card.turn_rate = ship.turn_rate;
    card.max_velocity = ship.max_velocity;
    card.afterburner_speed = ship.afterburner_speed;
    card.acceleration = ship.acceleration;
    card.max_structure = ship.max_structure;
    card.max_shield = shield.capacity;
    card.max_energy = capacitor.capacity;
    card.max_charge_rate = generator.rate;
    card.cargo_slots = ship.cargo_slots;
    card.capital = ship.capital;
    card.purchasable = ship.purchasable;
    card.gun_slots = ship.gun_slots;
    card.turret_slots = ship.turret_slots;
    return card;
}

std::vector<ShipCard> VxWorld::purchasable_ship_cards() const { return collect_purchasable_ship_cards(); }

std::vector<ShipCard> VxWorld::collect_purchasable_ship_cards() const {
    std::vector<ShipCard> cards;
    // Cards follow the registry's own id order; unlike the dumps, this list is not sorted.
    for (const std::string& id : registry.ship_ids()) {
        const ShipDef& ship = registry.ship(id);
        if (ship.purchasable == 1) cards.push_back(ship_card(id, ship));
    }
    return cards;
}

// Looks for a ship first and for a station only if no ship matches, so a ship wins when both share
// an id. The result is empty when neither exists.
std::optional<TargetSummary> VxWorld::target_summary(std::int64_t target_id) const {
    if (const Ship* ship = ship_of(target_id)) {
        bool hostile = false;
        if (const Ship* local = local_ship()) {
            // Team 0 has no allies: two ships that are both on team 0 count as hostile, two on
            // team 2 do not. Without a local ship there is no side to compare and the flag stays
            // false.
            hostile = local->team != ship->team || local->team == 0 || ship->team == 0;
        }
        return TargetSummary{ship->name, ship->team, ship->x, ship->y, ship->shield, ship->structure, hostile};
    }
    if (const Station* station = world.station_by_id(static_cast<std::uint32_t>(target_id))) {
        // A station can be hostile while the local player is docked.
        const bool hostile =
            local_player.local_id && std::find(station->kos_ids.begin(), station->kos_ids.end(),
                                               *local_player.local_id) != station->kos_ids.end();
        // A station fills the name field with its definition id, and its team plays no part in the
        // hostile flag.
        return TargetSummary{station->def_id, station->team,  station->x, station->y,
                             station->shield, station->hull, hostile};
    }
    return std::nullopt;
}

// Lists the local ship's weapons in mount order, one entry per mount. A mount whose definition is
// unknown still gets an entry, with an empty name, so positions in the lists keep matching the
// mounts. Without a local ship the result is empty.
std::optional<LocalWeaponsSnapshot> VxWorld::local_weapons_snapshot() const {
    const Ship* ship = local_ship();
    if (!ship) return std::nullopt;
    // Taken once and passed to each warning below, so they all report this place rather than their
    // own lines.
    const auto here = std::source_location::current();
    LocalWeaponsSnapshot snapshot;
    for (const GunMount& gun : ship->guns) {
        const GunDef* def = registry.find_gun(gun.gun_id);
        if (!def) engine::push_warning(fmt::format("Gun def '{}' not found in registry", gun.gun_id), here);
        snapshot.guns.push_back({def ? def->name : std::string(), gun.timer >= gun.interval});
    }
    for (const GunMount& turret : ship->turrets) {
        const GunDef* def = registry.find_gun(turret.gun_id);
        if (!def) {
            engine::push_warning(fmt::format("Turret gun def '{}' not found in registry", turret.gun_id), here);
        }
        snapshot.turrets.push_back({def ? def->name : std::string(), turret.timer >= turret.interval});
    }
    // Looked up once for all racks, but the warning sits inside the loop: a missing hull is
    // reported once per rack and not at all for a ship without racks.
    const ShipDef* hull = registry.find_ship(ship->ship_def_id);
    for (const MissileRack& rack : ship->racks) {
        const MissileDef* def = registry.find_missile(rack.missile_id);
        if (!def) engine::push_warning(fmt::format("Missile def '{}' not found in registry", rack.missile_id), here);
        if (!hull) {
            engine::push_warning(
                fmt::format("Ship def '{}' not found for missile max quantity lookup", ship->ship_def_id), here);
        }
        MissileBankStatus bank;
        bank.name = def ? def->name : std::string();
        bank.quantity = rack.ammo;
        // The hull's capacity is shared evenly and rounded down: 10 missiles over 4 banks give 2
        // each. The test for zero banks prevents a division by zero, and an unknown hull also
        // gives 0.
        bank.max_quantity = hull && hull->missile_banks != 0
                                ? static_cast<std::uint32_t>(hull->missile_capacity / hull->missile_banks)
                                : 0;
        bank.cooldown_remaining = cooldown_left(rack.interval, rack.timer);
        // Looks at the cooldown only. An empty rack can be ready, so the quantity has to be
        // checked as well before showing it as able to fire.
        bank.ready = bank.cooldown_remaining == 0.0f;
        snapshot.missile_banks.push_back(std::move(bank));
    }
    for (const SpecialSlot& slot : ship->specials) {
        // An unknown special also leaves the name empty, but without a warning, unlike the guns
        // and missiles above.
        const SpecialDef* def = registry.find_special(slot.special_id);
        SpecialSlotStatus status;
        status.name = def ? def->name : std::string();
        status.quantity = slot.count;
        status.max_quantity = slot.max_count;
        status.cooldown_remaining = cooldown_left(slot.interval, slot.timer);
        // The full interval goes along with the remaining time, so a reader can work out the
        // elapsed share: 1 s left of 4 s is a quarter.
        status.cooldown = slot.interval;
        status.ready = status.cooldown_remaining == 0.0f;
        snapshot.specials.push_back(std::move(status));
    }
    return snapshot;
}

// Gives one "id:price" entry per good, in the order of the list passed in. Only the id of each
// good is used, and the price is asked for at this station, so base_cost does not appear in the
// result.
std::vector<std::string> VxWorld::trade_price_entries(std::int64_t station_id,
                                                      const std::vector<TradeGoodDef>& goods) const {
    std::vector<std::string> entries;
    entries.reserve(goods.size());
    for (const TradeGoodDef& good : goods) {
        entries.push_back(fmt::format("{}:{}", good.id, trade_price(station_id, good.id)));
    }
    return entries;
}

// The strings are the names and help texts that callers outside C++ see, so a change to a dump's
// columns has to be repeated in its text. The card, target and weapon methods are not registered
// here.
void VxWorld::bind_dump_methods(engine::ClassBuilder<VxWorld>& c) {
    c.method("gun_defs_dump", &VxWorld::gun_defs_dump)
        .doc("Every gun definition as \"id\\tname\\ttier\\tcost\", sorted by id.");
    c.method("shield_defs_dump", &VxWorld::shield_defs_dump)
        .doc("Every shield definition as \"id\\tname\\ttier\\tcost\", sorted by id.");
    c.method("capacitor_defs_dump", &VxWorld::capacitor_defs_dump)
        .doc("Every capacitor definition as \"id\\tname\\ttier\\tcost\", sorted by id.");
    c.method("generator_defs_dump", &VxWorld::generator_defs_dump)
        .doc("Every generator definition as \"id\\tname\\ttier\\tcost\", sorted by id.");
    c.method("missile_defs_dump", &VxWorld::missile_defs_dump)
        .doc("Every missile definition as \"id\\tname\\t0\\tcost\", sorted by id.");
    c.method("special_defs_dump", &VxWorld::special_defs_dump)
        .doc("Every purchasable special as \"id\\tname\\t0\\tcost\", sorted by id.");
    c.method("trade_good_defs_dump", &VxWorld::trade_good_defs_dump)
        .doc("Every trade good as \"id\\tname\\tbase_cost\", sorted by id.");
    c.method("def_name", &VxWorld::def_name, {"def_id"})
        .doc("Display name of a gun, shield, capacitor, generator, missile or special; the id itself "
             "otherwise.");
}

}  // namespace vx
