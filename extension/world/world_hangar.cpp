// VxWorld: the hangar and module inventory as the server reports them. The
// appliers write what the server's messages say; the queries answer with a
// fixed empty value (0 or "") for a slot or index out of range, an empty
// slot or an id the registry lacks. Slots and indexes are compared as
// unsigned numbers, so a negative one is out of range like one past the end.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/object/class_builder.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// Element `index` of `list`, or "" when out of range.
const std::string& element_or_empty(const std::vector<std::string>& list, std::int64_t index) {
    // Static, because the function returns a reference: the fallback must outlive the call, and a
    // local or temporary string would leave the caller with a dangling reference.
    static const std::string kEmpty;
    // An index of -1 becomes 18446744073709551615 here, which is above any list size, so the
    // single comparison below rejects both ends.
    const auto i = static_cast<std::uint64_t>(index);
    return i < list.size() ? list[static_cast<std::size_t>(i)] : kEmpty;
}

// Counts exact matches, so duplicates matter: an inventory list has one entry per unit, and {"a",
// "b", "a"} holds two of "a". A null list stands for a module type the inventory has no entry for,
// and counts as 0.
std::int64_t count_of(const std::vector<std::string>* list, std::string_view id) {
    if (!list) return 0;
    std::int64_t count = 0;
    for (const std::string& entry : *list) count += entry == id ? 1 : 0;
    return count;
}

}  // namespace

// Gathers one slot's entries from the parallel hangar arrays, which share the index, into a copy
// the caller owns. Whether there is a ship depends on hangar_ship_defs alone: a ship with nothing
// fitted still gives a loadout, while an empty slot and a slot out of range both give nullopt.
std::optional<ShipLoadout> VxWorld::hangar_loadout(std::int64_t slot) const {
    const auto i = hangar_index(slot);
    if (!i || !hangar_ship_defs[*i]) return std::nullopt;
    ShipLoadout loadout;
    loadout.ship_def_id = *hangar_ship_defs[*i];
    loadout.shield_id = hangar_shields[*i];
    loadout.capacitor_id = hangar_capacitors[*i];
    loadout.generator_id = hangar_generators[*i];
    // Guns and turrets are copied whole, so an empty entry keeps its place and the later ones keep
    // their mount numbers. The missile and special lists below are compacted instead.
    loadout.guns = hangar_guns[*i];
    loadout.turrets = hangar_turrets[*i];
    // The server lists one entry per missile bank and per special mount, ""
    // for an empty one; an empty bank or mount fits nothing (a missile or
    // special of id "" would be refused).
    for (const SlotData& bank : hangar_missile_banks[*i]) {
        // Skipping shifts the later banks down: "a", "", "b" becomes "a", "b", so "b" moves from
        // index 2 to 1. A position in this list is therefore not a bank number of the hangar.
        if (!bank.def_id.empty()) loadout.missiles.push_back(bank);
    }
    for (const std::string& special : hangar_specials[*i]) {
        if (special.empty()) continue;
        // The hangar stores specials as ids without a quantity, so there is no count to copy. Each
        // one gets the largest 32-bit value, 4294967295, and apply_hangar_slot_loadout drops the
        // quantity again on the way back.
        loadout.specials.push_back(SlotData{special, std::numeric_limits<std::uint32_t>::max()});
    }
    loadout.cargo = hangar_cargo[*i];
    return loadout;
}

// Looks up one fitted module by type name and position. The names are compared exactly and are the
// same seven that apply_hangar_module_list accepts; another name gives "", just as an empty mount
// does.
std::string VxWorld::installed_module_at(std::int64_t hangar_slot, std::string_view module_type,
                                         std::int64_t module_slot) const {
    const auto i = hangar_index(hangar_slot);
    if (!i) return {};
    if (module_type == "gun") return element_or_empty(hangar_guns[*i], module_slot);
    if (module_type == "turret") return element_or_empty(hangar_turrets[*i], module_slot);
    if (module_type == "special") return element_or_empty(hangar_specials[*i], module_slot);
    if (module_type == "missile") {
        // Banks are SlotData rather than strings, so element_or_empty cannot serve them and its
        // unsigned range check is repeated here.
        const auto bank = static_cast<std::uint64_t>(module_slot);
        const auto& banks = hangar_missile_banks[*i];
        return bank < banks.size() ? banks[static_cast<std::size_t>(bank)].def_id : std::string();
    }
    // A ship has one shield, one capacitor and one generator, so module_slot is ignored from here
    // on: position 5 answers the same as position 0.
    if (module_type == "shield") return hangar_shields[*i];
    if (module_type == "capacitor") return hangar_capacitors[*i];
    if (module_type == "generator") return hangar_generators[*i];
    return {};
}

// Replaces the fitted modules of a slot, and only those. The loadout's ship_def_id and cargo are
// not read: the ship id is stored by apply_hangar_update and the cargo by set_hangar_cargo. Until
// the slot has a ship id, hangar_loadout gives nullopt whatever is stored here. The loadout comes
// by value so that its strings and lists can be moved out.
void VxWorld::apply_hangar_slot_loadout(std::int64_t slot, ShipLoadout loadout) {
    const auto i = hangar_index(slot);
    if (!i) return;
    hangar_shields[*i] = std::move(loadout.shield_id);
    hangar_capacitors[*i] = std::move(loadout.capacitor_id);
    hangar_generators[*i] = std::move(loadout.generator_id);
    hangar_guns[*i] = std::move(loadout.guns);
    hangar_turrets[*i] = std::move(loadout.turrets);
    hangar_missile_banks[*i] = std::move(loadout.missiles);
    // Specials are kept as bare ids, so the list is rebuilt entry by entry instead of moved whole.
    // Without the clear, the new ids would be added behind those of the previous loadout.
    hangar_specials[*i].clear();
    for (SlotData& special : loadout.specials) hangar_specials[*i].push_back(std::move(special.def_id));
}

// Handles the one alternative the result holds. Each branch takes over the funds outside the slot
// check, so a result whose slot is out of range still updates the funds while the slot arrays stay
// as they were.
void VxWorld::apply_hangar_update(const HangarResult& update) {
    if (const auto* set = update.get_if<HangarResult::SlotSet>()) {
        // Only the ship id changes here. The modules, missile banks and cargo stored for the slot
        // stay until their own appliers replace them.
        if (const auto i = hangar_index(set->slot)) hangar_ship_defs[*i] = set->ship_def_id;
        funds = set->funds;
    } else if (const auto* cleared = update.get_if<HangarResult::SlotCleared>()) {
        // The specials and the cargo of a cleared slot stay.
        if (const auto i = hangar_index(cleared->slot)) {
            // This reset is what makes the slot empty for hangar_loadout and for the queries that
            // read the ship definition. The clears below do the same for the queries that read the
            // module arrays directly and never look at the ship id.
            hangar_ship_defs[*i].reset();
            hangar_shields[*i].clear();
            hangar_capacitors[*i].clear();
            hangar_generators[*i].clear();
            hangar_guns[*i].clear();
            hangar_turrets[*i].clear();
            hangar_missile_banks[*i].clear();
        }
        funds = cleared->funds;
    } else if (const auto* selected = update.get_if<HangarResult::SlotSelected>()) {
        selected_slot = selected->slot;  // the server's value, unchecked
        funds = selected->funds;
    }
}

// Replaces everything fitted of one module type in a slot and leaves the other types alone. An
// unknown type name changes nothing. For guns, turrets and specials the list is stored as it
// comes, so the position in ids becomes the mount number.
void VxWorld::apply_hangar_module_list(std::int64_t slot, std::string_view module_type,
                                       std::vector<std::string> ids) {
    const auto i = hangar_index(slot);
    if (!i) return;
    if (module_type == "gun") {
        hangar_guns[*i] = std::move(ids);
    } else if (module_type == "turret") {
        hangar_turrets[*i] = std::move(ids);
    } else if (module_type == "special") {
        hangar_specials[*i] = std::move(ids);
    } else if (module_type == "shield" || module_type == "capacitor" || module_type == "generator") {
        // Binds a reference to the one string to change, so the assignment below serves all three
        // types that have a single module.
        auto& entry = module_type == "shield"      ? hangar_shields[*i]
                      : module_type == "capacitor" ? hangar_capacitors[*i]
                                                   : hangar_generators[*i];
        // Only the first id counts: {"s1", "s2"} stores "s1". An empty list unfits the module, and
        // the check keeps front() from being called on an empty vector, which is undefined.
        entry = ids.empty() ? std::string() : std::move(ids.front());
    } else if (module_type == "missile") {
        // Each new bank keeps the ammunition of the bank at its position.
        std::vector<SlotData> banks;
        banks.reserve(ids.size());
        // A reference to the live list, not a copy. The new banks are therefore built in a
        // separate vector, and the live one is replaced only after the loop has read the old
        // quantities.
        const auto& old = hangar_missile_banks[*i];
        for (std::size_t bank = 0; bank < ids.size(); ++bank) {
            // The quantity follows the position, not the id. With old quantities 5 and 3 and three
            // new ids, the banks get 5, 3 and 0, even if the first bank now holds another missile.
            // Old banks past the end of ids are dropped with their ammunition.
            banks.push_back(SlotData{std::move(ids[bank]), bank < old.size() ? old[bank].quantity : 0});
        }
        hangar_missile_banks[*i] = std::move(banks);
    }
}

// Replaces the slot's whole cargo rather than merging stacks, so an empty list empties the hold.
// The slot need not contain a ship.
void VxWorld::set_hangar_cargo(std::int64_t slot, std::vector<SlotData> cargo) {
    if (const auto i = hangar_index(slot)) hangar_cargo[*i] = std::move(cargo);
}

void VxWorld::apply_module_inventory(std::string module_type, std::vector<std::string> ids,
                                     std::int64_t new_funds) {
    // The new list replaces the earlier one of that type, it does not extend it. The type name is
    // not checked, and an empty list leaves an entry that the count queries report as 0, the same
    // as a type without an entry.
    module_inventory.insert_or_assign(std::move(module_type), std::move(ids));
    funds = new_funds;
}

// ---- queries ----

engine::String VxWorld::hangar_ship_def_at(std::int64_t slot) const {
    const auto i = hangar_index(slot);
    return i && hangar_ship_defs[*i] ? *hangar_ship_defs[*i] : engine::String();
}

namespace {

// The slot's ship definition, or nullptr (slot out of range, empty, or an id
// the registry lacks).
const ShipDef* slot_ship(const VxWorld& world, std::int64_t slot) {
    const auto i = static_cast<std::uint64_t>(slot);
    // Has to come before the array access below. An empty slot passes this check and is caught by
    // the test of the optional id.
    if (i >= VxWorld::kHangarSlots) return nullptr;
    const auto& id = world.hangar_ship_defs[static_cast<std::size_t>(i)];
    return id ? world.registry.find_ship(*id) : nullptr;
}

}  // namespace

// Counts the special slots the ship definition provides, not the entries stored in
// hangar_specials, so the two can differ. The result 0 may also mean that there is no known ship
// in the slot.
std::int64_t VxWorld::hangar_special_count(std::int64_t hangar_slot) const {
    const ShipDef* ship = slot_ship(*this, hangar_slot);
    return ship ? ship->special_slots : 0;
}

// A limit taken from the ship definition; the shield actually fitted plays no part. As with the
// other tier queries, 0 does not tell a missing ship from a definition whose limit is 0.
std::int64_t VxWorld::hangar_ship_max_shield_tier(std::int64_t hangar_slot) const {
    const ShipDef* ship = slot_ship(*this, hangar_slot);
    return ship ? ship->max_shield_tier : 0;
}

std::int64_t VxWorld::hangar_ship_max_capacitor_tier(std::int64_t hangar_slot) const {
    const ShipDef* ship = slot_ship(*this, hangar_slot);
    return ship ? ship->max_capacitor_tier : 0;
}

std::int64_t VxWorld::hangar_ship_max_generator_tier(std::int64_t hangar_slot) const {
    const ShipDef* ship = slot_ship(*this, hangar_slot);
    return ship ? ship->max_generator_tier : 0;
}

std::int64_t VxWorld::hangar_ship_max_gun_tier(std::int64_t hangar_slot) const {
    const ShipDef* ship = slot_ship(*this, hangar_slot);
    return ship ? ship->max_gun_tier : 0;
}

std::int64_t VxWorld::hangar_ship_cargo_slots(std::int64_t hangar_slot) const {
    const ShipDef* ship = slot_ship(*this, hangar_slot);
    return ship ? ship->cargo_slots : 0;
}

// Does not go through slot_ship, because that returns nullptr both for an empty slot and for an
// unknown id. Here they differ: an empty slot gives "", while an id the registry lacks is shown as
// the id itself.
engine::String VxWorld::hangar_ship_name_at(std::int64_t hangar_slot) const {
    const auto i = hangar_index(hangar_slot);
    if (!i || !hangar_ship_defs[*i]) return {};
    const ShipDef* ship = registry.find_ship(*hangar_ship_defs[*i]);
    return ship ? ship->name : *hangar_ship_defs[*i];
}

// Writes one line per entry, so two guns of the same definition give two equal lines. A gun named
// "Laser" of tier 2 with id "g1" becomes g1, Laser and 2, separated by tabs.
engine::PackedStringArray VxWorld::gun_inventory_dump_detailed() const {
    engine::PackedStringArray lines;
    const auto found = module_inventory.find("gun");
    if (found == module_inventory.end()) return lines;
    for (const std::string& id : found->second) {
        const GunDef* gun = registry.find_gun(id);
        // An unknown id still yields three fields, with question marks for name and tier, so a
        // reader that splits at the tabs needs no special case.
        lines.push_back(gun ? fmt::format("{}\t{}\t{}", id, gun->name, gun->tier)
                            : fmt::format("{}\t?\t?", id));
    }
    return lines;
}

engine::String VxWorld::hangar_shield_at(std::int64_t hangar_slot) const {
    const auto i = hangar_index(hangar_slot);
    return i ? hangar_shields[*i] : engine::String();
}

engine::String VxWorld::hangar_capacitor_at(std::int64_t hangar_slot) const {
    const auto i = hangar_index(hangar_slot);
    return i ? hangar_capacitors[*i] : engine::String();
}

engine::String VxWorld::hangar_generator_at(std::int64_t hangar_slot) const {
    const auto i = hangar_index(hangar_slot);
    return i ? hangar_generators[*i] : engine::String();
}

engine::String VxWorld::hangar_turret_at(std::int64_t hangar_slot, std::int64_t turret_slot) const {
    const auto i = hangar_index(hangar_slot);
    return i ? element_or_empty(hangar_turrets[*i], turret_slot) : engine::String();
}

// The size of the stored list, empty entries included, so it counts mounts and not fitted turrets.
// Valid turret_slot values run from 0 to this count minus 1.
std::int64_t VxWorld::hangar_turret_slot_count(std::int64_t hangar_slot) const {
    const auto i = hangar_index(hangar_slot);
    return i ? static_cast<std::int64_t>(hangar_turrets[*i].size()) : 0;
}

std::int64_t VxWorld::hangar_missile_bank_count(std::int64_t hangar_slot) const {
    const auto i = hangar_index(hangar_slot);
    return i ? static_cast<std::int64_t>(hangar_missile_banks[*i].size()) : 0;
}

// An empty bank and a bank out of range read differently: the first gives a tab followed by its
// quantity, such as 0, the second an empty string.
engine::String VxWorld::hangar_missile_bank_at(std::int64_t hangar_slot, std::int64_t bank_slot) const {
    const auto i = hangar_index(hangar_slot);
    if (!i) return {};
    const auto bank = static_cast<std::uint64_t>(bank_slot);
    const auto& banks = hangar_missile_banks[*i];
    if (bank >= banks.size()) return {};
    const SlotData& entry = banks[static_cast<std::size_t>(bank)];
    return fmt::format("{}\t{}", entry.def_id, entry.quantity);
}

// The address of the list is taken only when the type was found; otherwise count_of receives
// nullptr and answers 0. The queries for specials and guns work the same way.
std::int64_t VxWorld::missile_inventory_count_of(const engine::String& def_id) const {
    const auto found = module_inventory.find("missile");
    return count_of(found == module_inventory.end() ? nullptr : &found->second, def_id);
}

std::int64_t VxWorld::special_inventory_count_of(const engine::String& def_id) const {
    const auto found = module_inventory.find("special");
    return count_of(found == module_inventory.end() ? nullptr : &found->second, def_id);
}

engine::String VxWorld::hangar_special_at(std::int64_t hangar_slot, std::int64_t special_slot) const {
    const auto i = hangar_index(hangar_slot);
    return i ? element_or_empty(hangar_specials[*i], special_slot) : engine::String();
}

// Keeps the stored order and does not merge stacks of the same good. A good the registry lacks
// shows its id in the name field too, so each line still has three fields.
engine::PackedStringArray VxWorld::hangar_cargo_dump(std::int64_t hangar_slot) const {
    engine::PackedStringArray lines;
    const auto i = hangar_index(hangar_slot);
    if (!i) return lines;
    for (const SlotData& stack : hangar_cargo[*i]) {
        const TradeGoodDef* good = registry.find_trade_good(stack.def_id);
        lines.push_back(
            fmt::format("{}\t{}\t{}", stack.def_id, good ? good->name : stack.def_id, stack.quantity));
    }
    return lines;
}

// Stops at the first match: with stacks of 5 and 7 of one good it returns 5, not 12. The result 0
// means no such stack, an empty stack or a slot out of range.
std::int64_t VxWorld::hangar_cargo_qty(std::int64_t slot, const engine::String& def_id) const {
    const auto i = hangar_index(slot);
    if (!i) return 0;
    for (const SlotData& stack : hangar_cargo[*i]) {
        if (stack.def_id == def_id) return stack.quantity;
    }
    return 0;
}

std::int64_t VxWorld::hangar_cargo_stack_count(std::int64_t slot) const {
    const auto i = hangar_index(slot);
    return i ? static_cast<std::int64_t>(hangar_cargo[*i].size()) : 0;
}

// Adds up units over all goods, so stacks of 5 and 7 give 12 where hangar_cargo_stack_count gives
// 2.
std::int64_t VxWorld::hangar_cargo_total(std::int64_t slot) const {
    const auto i = hangar_index(slot);
    if (!i) return 0;
    // Quantities are 32-bit, so a 64-bit sum of any realistic number of
    // stacks cannot overflow.
    std::int64_t total = 0;
    for (const SlotData& stack : hangar_cargo[*i]) total += stack.quantity;
    return total;
}

std::int64_t VxWorld::gun_inventory_count() const {
    const auto found = module_inventory.find("gun");
    return found == module_inventory.end() ? 0 : static_cast<std::int64_t>(found->second.size());
}

// Ids stay in list order and repeat for duplicates: "g1", "g1", "g2" gives "g1,g1,g2". An empty
// list and a missing one both give "".
engine::String VxWorld::gun_inventory_dump() const {
    const auto found = module_inventory.find("gun");
    return found == module_inventory.end() ? engine::String() : fmt::format("{}", fmt::join(found->second, ","));
}

std::int64_t VxWorld::module_inventory_count(const engine::String& module_type) const {
    const auto found = module_inventory.find(module_type);
    return found == module_inventory.end() ? 0 : static_cast<std::int64_t>(found->second.size());
}

std::int64_t VxWorld::gun_inventory_count_of(const engine::String& def_id) const {
    const auto found = module_inventory.find("gun");
    return count_of(found == module_inventory.end() ? nullptr : &found->second, def_id);
}

engine::String VxWorld::hangar_gun_at(std::int64_t hangar_slot, std::int64_t gun_slot) const {
    const auto i = hangar_index(hangar_slot);
    return i ? element_or_empty(hangar_guns[*i], gun_slot) : engine::String();
}

std::int64_t VxWorld::hangar_gun_slot_count(std::int64_t hangar_slot) const {
    const auto i = hangar_index(hangar_slot);
    return i ? static_cast<std::int64_t>(hangar_guns[*i].size()) : 0;
}

// Registers the queries under the names that callers outside C++ use, with the argument names in
// the order of the C++ parameters. The appliers, hangar_loadout and installed_module_at are not
// registered here, so they stay reachable from C++ only through this class.
void VxWorld::bind_hangar_methods(engine::ClassBuilder<VxWorld>& c) {
    c.method("account_funds", &VxWorld::account_funds).doc("The account's funds.");
    c.method("account_selected_slot", &VxWorld::account_selected_slot)
        .doc("The selected (active) hangar slot.");
    c.method("hangar_ship_def_at", &VxWorld::hangar_ship_def_at, {"slot"})
        .doc("Ship definition id in hangar [code]slot[/code]; empty when the slot is empty.");
    c.method("hangar_special_count", &VxWorld::hangar_special_count, {"hangar_slot"})
        .doc("Special slot count of the ship in the hangar slot.");
    c.method("hangar_ship_max_shield_tier", &VxWorld::hangar_ship_max_shield_tier, {"hangar_slot"})
        .doc("Highest shield tier the ship in the hangar slot accepts.");
    c.method("hangar_ship_max_capacitor_tier", &VxWorld::hangar_ship_max_capacitor_tier, {"hangar_slot"})
        .doc("Highest capacitor tier the ship in the hangar slot accepts.");
    c.method("hangar_ship_max_generator_tier", &VxWorld::hangar_ship_max_generator_tier, {"hangar_slot"})
        .doc("Highest generator tier the ship in the hangar slot accepts.");
    // The doubled backslashes put a literal backslash and t into the help text; the lines the
    // method returns contain real tabs.
    c.method("gun_inventory_dump_detailed", &VxWorld::gun_inventory_dump_detailed)
        .doc("One \"id\\tname\\ttier\" line per unequipped gun.");
    c.method("hangar_ship_max_gun_tier", &VxWorld::hangar_ship_max_gun_tier, {"hangar_slot"})
        .doc("Highest gun tier the ship in the hangar slot accepts.");
    c.method("hangar_ship_cargo_slots", &VxWorld::hangar_ship_cargo_slots, {"hangar_slot"})
        .doc("Cargo slots of the ship in the hangar slot.");
    c.method("hangar_shield_at", &VxWorld::hangar_shield_at, {"hangar_slot"})
        .doc("Shield fitted in the hangar slot.");
    c.method("hangar_capacitor_at", &VxWorld::hangar_capacitor_at, {"hangar_slot"})
        .doc("Capacitor fitted in the hangar slot.");
    c.method("hangar_generator_at", &VxWorld::hangar_generator_at, {"hangar_slot"})
        .doc("Generator fitted in the hangar slot.");
    c.method("hangar_turret_at", &VxWorld::hangar_turret_at, {"hangar_slot", "turret_slot"})
        .doc("Gun fitted in a turret of the hangar slot.");
    c.method("hangar_turret_slot_count", &VxWorld::hangar_turret_slot_count, {"hangar_slot"})
        .doc("Number of turrets of the hangar slot.");
    c.method("hangar_missile_bank_count", &VxWorld::hangar_missile_bank_count, {"hangar_slot"})
        .doc("Number of missile banks of the hangar slot.");
    c.method("hangar_missile_bank_at", &VxWorld::hangar_missile_bank_at, {"hangar_slot", "bank_slot"})
        .doc("\"def_id\\tqty\" of a missile bank of the hangar slot.");
    c.method("missile_inventory_count_of", &VxWorld::missile_inventory_count_of, {"def_id"})
        .doc("Unequipped missiles of a definition.");
    c.method("special_inventory_count_of", &VxWorld::special_inventory_count_of, {"def_id"})
        .doc("Unequipped specials of a definition.");
    c.method("hangar_special_at", &VxWorld::hangar_special_at, {"hangar_slot", "special_slot"})
        .doc("Special fitted in a special slot of the hangar slot.");
    c.method("hangar_ship_name_at", &VxWorld::hangar_ship_name_at, {"hangar_slot"})
        .doc("Display name of the ship in the hangar slot.");
    c.method("hangar_cargo_dump", &VxWorld::hangar_cargo_dump, {"hangar_slot"})
        .doc("One \"id\\tname\\tqty\" line per cargo stack of the hangar slot.");
    c.method("hangar_cargo_qty", &VxWorld::hangar_cargo_qty, {"slot", "def_id"})
        .doc("Quantity of the first cargo stack of a trade good.");
    c.method("hangar_cargo_stack_count", &VxWorld::hangar_cargo_stack_count, {"slot"})
        .doc("Number of cargo stacks of the hangar slot.");
    c.method("hangar_cargo_total", &VxWorld::hangar_cargo_total, {"slot"})
        .doc("Total cargo quantity of the hangar slot.");
    c.method("gun_inventory_count", &VxWorld::gun_inventory_count).doc("Number of unequipped guns.");
    c.method("gun_inventory_dump", &VxWorld::gun_inventory_dump)
        .doc("Unequipped gun ids joined with commas.");
    c.method("module_inventory_count", &VxWorld::module_inventory_count, {"module_type"})
        .doc("Number of unequipped modules of a type.");
    c.method("gun_inventory_count_of", &VxWorld::gun_inventory_count_of, {"def_id"})
        .doc("Unequipped guns of a definition.");
    c.method("hangar_gun_at", &VxWorld::hangar_gun_at, {"hangar_slot", "gun_slot"})
        .doc("Gun fitted in a gun mount of the hangar slot.");
    c.method("hangar_gun_slot_count", &VxWorld::hangar_gun_slot_count, {"hangar_slot"})
        .doc("Number of gun mounts of the hangar slot.");
}

}  // namespace vx
