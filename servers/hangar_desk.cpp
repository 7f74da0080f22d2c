/*
 * Carries out hangar and trade requests on a stored account: it moves ships, modules and cargo and
 * adjusts the funds to match. An operation makes its checks first and changes the account after
 * the last of them, so a refusal leaves ships, stock and funds as they were. The outcome is a
 * DeskAnswer with the reply messages and an event text; sending them is left to the caller. Ships
 * are reached through ship_at and their mounts through set_mount and mounts_of, which must agree
 * on the loadout field behind a module kind. Where an operation takes an optional price, it
 * replaces the listed one.
 */
#include "servers/hangar_desk.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace vx::servers {
namespace {

// The length buy_ship grows the ship list to. It then indexes the list by slot, so slot numbers
// below kCapitalSlot must also be below this.
constexpr std::uint8_t kShipSlots = 3;

// Builds the answer without touching an account, so callers must return it before they change
// anything.
DeskAnswer refuse(ErrorCode code, std::string event) {
    return DeskAnswer{{ServerMsg::Error{code}}, fmt::format("{}: refused {}", event, error_code_text(code))};
}

// price * quantity, or none beyond the range of funds.
std::optional<std::int64_t> total_of(std::int64_t price, std::uint32_t quantity) {
    if (price < 0) return std::nullopt;
    // Dividing the limit tests the product without forming it, as signed overflow is undefined.
    // For quantity 3 the highest price let through is 3074457345618258602. A quantity of 0 skips
    // the division and totals 0.
    if (quantity != 0 && price > std::numeric_limits<std::int64_t>::max() / quantity) return std::nullopt;
    return price * static_cast<std::int64_t>(quantity);
}

// Summed in 64 bits, so that trade_buy can add the requested quantity and compare with the hold
// without wrapping.
std::uint64_t cargo_units(const ShipLoadout& ship) {
    std::uint64_t units = 0;
    for (const auto& stack : ship.cargo) units += stack.quantity;
    return units;
}

// For these kinds the mount number in a request is ignored and index 0 is used.
bool is_single_mount(const std::string& kind) {
    return kind == "shield" || kind == "capacitor" || kind == "generator";
}

}  // namespace

// Null for an empty slot or a number past the end of the list, which may be shorter than the slot
// range. The pointer leads into the account, so it must not be used after the slot is reset or the
// list is resized.
ShipLoadout* HangarDesk::ship_at(PlayerAccount& account, std::uint8_t slot) {
    if (slot == kCapitalSlot) return account.capital_ship ? &*account.capital_ship : nullptr;
    if (slot >= account.ships.size() || !account.ships[slot]) return nullptr;
    return &*account.ships[slot];
}

// None for an unknown kind or id, which buy_module and sell_module turn into a refusal. Guns and
// turrets share one table.
std::optional<std::int64_t> HangarDesk::module_cost(const std::string& kind, const std::string& def_id) const {
    if (kind == "shield") {
        if (const auto* def = registry_.find_shield(def_id)) return def->cost;
    } else if (kind == "capacitor") {
        if (const auto* def = registry_.find_capacitor(def_id)) return def->cost;
    } else if (kind == "generator") {
        if (const auto* def = registry_.find_generator(def_id)) return def->cost;
    } else if (kind == "gun" || kind == "turret") {
        if (const auto* def = registry_.find_gun(def_id)) return def->cost;
    } else if (kind == "missile") {
        if (const auto* def = registry_.find_missile(def_id)) return def->cost;
    } else if (kind == "special") {
        if (const auto* def = registry_.find_special(def_id)) return def->cost;
    }
    return std::nullopt;
}

// The fitted price when every part is known; a ship with a cleared single
// mount (which the core's pricing cannot take) is worth its basic loadout.
std::int64_t HangarDesk::sale_value(const ShipLoadout& ship) const {
    // Shield, capacitor and generator must each name a known part, while an empty gun or turret
    // mount does not stand in the way of pricing.
    bool priceable = registry_.find_shield(ship.shield_id) != nullptr &&
                     registry_.find_capacitor(ship.capacitor_id) != nullptr &&
                     registry_.find_generator(ship.generator_id) != nullptr;
    for (const auto& gun : ship.guns) priceable = priceable && (gun.empty() || registry_.find_gun(gun) != nullptr);
    for (const auto& gun : ship.turrets) priceable = priceable && (gun.empty() || registry_.find_gun(gun) != nullptr);
    if (priceable) return ship.price(registry_);
    // Goes by the hull id alone, so parts still fitted add nothing to this value.
    return ShipLoadout::basic_for_ship(registry_, ship.ship_def_id).price(registry_);
}

DeskAnswer HangarDesk::buy_ship(StoredAccount& account, const ClientMsg::HangarBuyShip& request,
                                std::optional<std::int64_t> price) const {
    const std::string what = fmt::format("buy ship '{}' into slot {}", request.ship_def_id, request.slot);
    // The ship must be known before basic_for_ship is asked to build it, and the slot must be in
    // range before it is used as an index below.
    if (request.slot > kCapitalSlot || registry_.find_ship(request.ship_def_id) == nullptr) {
        return refuse(ErrorCode::InvalidSlot, what);
    }
    ShipLoadout ship = ShipLoadout::basic_for_ship(registry_, request.ship_def_id);
    const std::int64_t cost = price.value_or(ship.price(registry_));
    auto& funds = account.account.funds;
    // A negative price is refused too, since subtracting it would raise the funds. A cost equal to
    // the funds passes and leaves 0.
    if (cost < 0 || cost > funds) return refuse(ErrorCode::InsufficientFunds, what);
    funds -= cost;
    if (request.slot == kCapitalSlot) {
        account.account.capital_ship = ship;
    } else {
        // The list may be shorter than the slot asked for, so it grows before it is indexed; the
        // added slots are empty.
        if (account.account.ships.size() < kShipSlots) account.account.ships.resize(kShipSlots);
        account.account.ships[request.slot] = ship;
    }
    // The account holds its own copy by now, so this one can be moved into the message.
    return {{ServerMsg::HangarSlotSet{request.slot, std::move(ship), funds}}, fmt::format("{} for {}", what, cost)};
}

DeskAnswer HangarDesk::sell_ship(StoredAccount& account, const ClientMsg::HangarSellShip& request) const {
    const std::string what = fmt::format("sell ship in slot {}", request.slot);
    ShipLoadout* ship = ship_at(account.account, request.slot);
    if (ship == nullptr) return refuse(ErrorCode::InvalidSlot, what);
    // The capital ship and the ordinary slots count together: a capital ship and one other allow a
    // sale, either alone does not.
    std::size_t ships = account.account.capital_ship ? 1 : 0;
    for (const auto& slot : account.account.ships) ships += slot ? 1 : 0;
    if (ships <= 1) return refuse(ErrorCode::CannotSellLastShip, what);
    // Half the value, rounded down, so 1001 brings 500. It is worked out before the reset below,
    // which destroys the ship the pointer leads to.
    const std::int64_t credit = sale_value(*ship) / 2;
    auto& funds = account.account.funds;
    // Caps the funds at the largest value instead of overflowing. With room for 100 more, a credit
    // of 250 stops at the limit, while the message still names 250.
    funds = credit > std::numeric_limits<std::int64_t>::max() - funds ? std::numeric_limits<std::int64_t>::max()
                                                                      : funds + credit;
    if (request.slot == kCapitalSlot) {
        account.account.capital_ship.reset();
    } else {
        account.account.ships[request.slot].reset();
    }
    return {{ServerMsg::HangarSlotCleared{request.slot, credit, funds}}, fmt::format("{} for {}", what, credit)};
}

DeskAnswer HangarDesk::select_slot(StoredAccount& account, const ClientMsg::HangarSelectSlot& request) const {
    const std::string what = fmt::format("select slot {}", request.slot);
    if (ship_at(account.account, request.slot) == nullptr) return refuse(ErrorCode::InvalidSlot, what);
    // trade_buy and trade_sell work on the ship in this slot.
    account.account.selected_ship = request.slot;
    return {{ServerMsg::HangarSlotSelected{request.slot, 0, account.account.funds}}, what};
}

DeskAnswer HangarDesk::buy_module(StoredAccount& account, const ClientMsg::BuyModule& request,
                                  std::optional<std::int64_t> price) const {
    const std::string what = fmt::format("buy {} '{}'", request.module_type, request.def_id);
    // Looked up even when a price is passed in, so an unknown kind or id is refused before the
    // inventory gains an entry for it.
    const auto known_cost = module_cost(request.module_type, request.def_id);
    if (!known_cost) return refuse(ErrorCode::InvalidSlot, what);
    const std::int64_t cost = price.value_or(*known_cost);
    auto& funds = account.account.funds;
    if (cost < 0 || cost > funds) return refuse(ErrorCode::InsufficientFunds, what);
    funds -= cost;
    // The first purchase of a kind creates its list. Buying the same id twice gives two entries,
    // and the reply carries the whole list of that kind.
    auto& inventory = account.module_inventory[request.module_type];
    inventory.push_back(request.def_id);
    return {{ServerMsg::ModuleInventoryState{request.module_type, inventory, funds}},
            fmt::format("{} for {}", what, cost)};
}

DeskAnswer HangarDesk::sell_module(StoredAccount& account, const ClientMsg::SellModule& request) const {
    const std::string what = fmt::format("sell {} '{}'", request.module_type, request.def_id);
    const auto cost = module_cost(request.module_type, request.def_id);
    // Uses find rather than the index operator, so that a refused sale does not create an empty
    // list.
    const auto held = account.module_inventory.find(request.module_type);
    // Only a module the account holds unfitted can be sold.
    if (!cost || held == account.module_inventory.end()) return refuse(ErrorCode::InvalidSlot, what);
    auto& inventory = held->second;
    auto it = std::find(inventory.begin(), inventory.end(), request.def_id);
    if (it == inventory.end()) return refuse(ErrorCode::InvalidSlot, what);
    // Removes one entry, so a second module with the same id stays in stock.
    inventory.erase(it);
    // Half the listed cost, rounded down: 75 brings 37.
    const std::int64_t credit = *cost / 2;
    auto& funds = account.account.funds;
    funds = credit > std::numeric_limits<std::int64_t>::max() - funds ? std::numeric_limits<std::int64_t>::max()
                                                                      : funds + credit;
    return {{ServerMsg::ModuleInventoryState{request.module_type, inventory, funds}},
            fmt::format("{} for {}", what, credit)};
}

// The position in the result is the mount number, so empty mounts must appear as empty strings. A
// kind not named here is read as special; fitted and equip_module call this after set_mount has
// accepted the kind.
std::vector<std::string> HangarDesk::mounts_of(const ShipLoadout& ship, const std::string& kind) const {
    if (kind == "shield") return {ship.shield_id};
    if (kind == "capacitor") return {ship.capacitor_id};
    if (kind == "generator") return {ship.generator_id};
    if (kind == "gun") return ship.guns;
    if (kind == "turret") return ship.turrets;
    const ShipDef* hull = registry_.find_ship(ship.ship_def_id);
    const auto& stacks = kind == "missile" ? ship.missiles : ship.specials;
    std::size_t mounts = stacks.size();
    // Takes the larger of the hull's count and the stacks present, so that none is cut off. A hull
    // with 4 missile banks and 2 stacks gives 4 ids, the last two empty.
    if (hull != nullptr) mounts = std::max<std::size_t>(mounts, kind == "missile" ? hull->missile_banks : hull->special_slots);
    std::vector<std::string> ids(mounts);
    for (std::size_t i = 0; i < stacks.size(); ++i) ids[i] = stacks[i].def_id;
    return ids;
}

// Puts def_id into one mount and hands back the id it replaces, which is empty if the mount was.
// An empty def_id clears the mount. An unknown kind or an index out of range gives false with the
// ship unchanged.
bool HangarDesk::set_mount(ShipLoadout& ship, const std::string& kind, std::uint32_t index, const std::string& def_id,
                           std::string& displaced) const {
    // Returns true so that it can follow a range test in one expression; the mount is touched only
    // if the test holds.
    auto swap_in = [&](std::string& mount) {
        displaced = mount;
        mount = def_id;
        return true;
    };
    if (kind == "shield") return swap_in(ship.shield_id);
    if (kind == "capacitor") return swap_in(ship.capacitor_id);
    if (kind == "generator") return swap_in(ship.generator_id);
    if (kind == "gun") return index < ship.guns.size() && swap_in(ship.guns[index]);
    if (kind == "turret") return index < ship.turrets.size() && swap_in(ship.turrets[index]);
    if (kind != "missile" && kind != "special") return false;
    const ShipDef* hull = registry_.find_ship(ship.ship_def_id);
    if (hull == nullptr) return false;
    auto& stacks = kind == "missile" ? ship.missiles : ship.specials;
    const std::size_t mounts = kind == "missile" ? hull->missile_banks : hull->special_slots;
    if (index >= std::max(mounts, stacks.size())) return false;
    // The stack list may be shorter than the mounts the hull offers. With one stack and index 2 it
    // grows to three, and mount 1 stays empty.
    if (index >= stacks.size()) stacks.resize(index + 1);
    SlotData& stack = stacks[index];
    displaced = stack.def_id;
    stack.def_id = def_id;
    if (kind == "special") {
        // A special comes with its charges; a missile bank keeps the rounds
        // it holds, whatever missile is loaded.
        const SpecialDef* special = registry_.find_special(def_id);
        // An id without a definition leaves no charges.
        stack.quantity = special != nullptr ? special->count : 0;
    }
    return true;
}

// The slot must hold a ship, because the pointer is used without a test; both callers have just
// changed that ship. The mounts come first and the stock second, an order equip_module relies on
// when it inserts a message between them.
DeskAnswer HangarDesk::fitted(StoredAccount& account, std::uint8_t slot, const std::string& kind,
                              std::string event) const {
    DeskAnswer answer;
    answer.messages.emplace_back(ServerMsg::HangarModules{slot, kind, mounts_of(*ship_at(account.account, slot), kind)});
    answer.messages.emplace_back(
        ServerMsg::ModuleInventoryState{kind, account.module_inventory[kind], account.account.funds});
    answer.event = std::move(event);
    return answer;
}

DeskAnswer HangarDesk::equip_module(StoredAccount& account, const ClientMsg::EquipModule& request,
                                    std::optional<std::uint8_t> also_slot) const {
    const std::string what = fmt::format("equip {} '{}' into slot {} mount {}", request.module_type, request.def_id,
                                         request.hangar_slot, request.module_slot);
    ShipLoadout* ship = ship_at(account.account, request.hangar_slot);
    const auto held = account.module_inventory.find(request.module_type);
    // An empty id means a cleared mount to set_mount, so it cannot be equipped.
    if (ship == nullptr || held == account.module_inventory.end() || request.def_id.empty()) {
        return refuse(ErrorCode::InvalidSlot, what);
    }
    auto& inventory = held->second;
    auto it = std::find(inventory.begin(), inventory.end(), request.def_id);
    if (it == inventory.end()) return refuse(ErrorCode::InvalidSlot, what);
    const std::uint32_t index = is_single_mount(request.module_type) ? 0 : request.module_slot;
    // The mount is set on a copy, which replaces the ship only once set_mount has accepted it.
    ShipLoadout changed = *ship;
    std::string displaced;
    if (!set_mount(changed, request.module_type, index, request.def_id, displaced)) {
        return refuse(ErrorCode::InvalidSlot, what);
    }
    *ship = std::move(changed);
    // Erased before the push below, which could invalidate the iterator.
    inventory.erase(it);
    // The replaced part goes back to stock: fitting B over A with only B in stock leaves only A
    // there.
    if (!displaced.empty()) inventory.push_back(displaced);
    DeskAnswer answer = fitted(account, request.hangar_slot, request.module_type, what);
    // Repeats the fitting on a second ship. This takes nothing more from stock, and the part it
    // replaces there is not returned to stock. If that slot has no ship or no such mount, the
    // first fitting stands and the reply is the usual one.
    if (also_slot && *also_slot != request.hangar_slot) {
        if (ShipLoadout* other = ship_at(account.account, *also_slot)) {
            std::string ignored;
            if (set_mount(*other, request.module_type, index, request.def_id, ignored)) {
                // Goes after the first ship's mounts and before the stock message.
                answer.messages.insert(answer.messages.begin() + 1,
                                       ServerMsg::HangarModules{*also_slot, request.module_type,
                                                                mounts_of(*other, request.module_type)});
                answer.event += fmt::format(" (and slot {})", *also_slot);
            }
        }
    }
    return answer;
}

DeskAnswer HangarDesk::unequip_module(StoredAccount& account, const ClientMsg::UnequipModule& request) const {
    const std::string what =
        fmt::format("unequip {} from slot {} mount {}", request.module_type, request.hangar_slot, request.module_slot);
    ShipLoadout* ship = ship_at(account.account, request.hangar_slot);
    if (ship == nullptr) return refuse(ErrorCode::InvalidSlot, what);
    const std::uint32_t index = is_single_mount(request.module_type) ? 0 : request.module_slot;
    // The copy matters here, because set_mount also succeeds on a mount that is already empty and
    // may have lengthened the stack list by then. That case is refused and the copy dropped.
    ShipLoadout changed = *ship;
    std::string displaced;
    if (!set_mount(changed, request.module_type, index, "", displaced) || displaced.empty()) {
        return refuse(ErrorCode::InvalidSlot, what);
    }
    *ship = std::move(changed);
    // The kind may have no list yet, for instance when the part was never bought, so the index
    // operator creates it.
    account.module_inventory[request.module_type].push_back(displaced);
    return fitted(account, request.hangar_slot, request.module_type, what);
}

ServerMsg::TradePrices HangarDesk::prices(const BaseId& station) const {
    ServerMsg::TradePrices prices{station, {}};
    // Reads the table that trade_buy and trade_sell fall back on, so the listing matches what they
    // charge unless a price is passed in. The station is only echoed, not used to choose prices.
    for (const auto& [good, price] : profile_.trade_prices) prices.listings.push_back(TradeListing{good, price, {}});
    return prices;
}

DeskAnswer HangarDesk::trade_buy(StoredAccount& account, const ClientMsg::TradeBuy& request,
                                 std::optional<std::int64_t> price) const {
    const std::string what = fmt::format("buy {} '{}'", request.quantity, request.trade_good_id);
    const auto listed = profile_.trade_prices.find(request.trade_good_id);
    const std::uint8_t slot = account.account.selected_ship;
    ShipLoadout* ship = ship_at(account.account, slot);
    // The good must be listed even when a price is passed in.
    if (listed == profile_.trade_prices.end() || ship == nullptr || request.quantity == 0) {
        return refuse(ErrorCode::InvalidSlot, what);
    }
    const ShipDef* hull = registry_.find_ship(ship->ship_def_id);
    // A unit of cargo takes one slot: with 20 slots and 15 units aboard, 5 more fit and 6 do not.
    // A ship whose hull is unknown counts as full. This comes before the funds check, so a buyer
    // short of both is told about the cargo.
    if (hull == nullptr || cargo_units(*ship) + request.quantity > hull->cargo_slots) {
        return refuse(ErrorCode::CargoFull, what);
    }
    const auto cost = total_of(price.value_or(listed->second), request.quantity);
    auto& funds = account.account.funds;
    // No total means a negative price or one too large to multiply, and is answered like a lack of
    // funds.
    if (!cost || *cost > funds) return refuse(ErrorCode::InsufficientFunds, what);
    funds -= *cost;
    // Adds to a stack of the same good if there is one, which keeps trade_sell able to find the
    // full amount in a single stack.
    auto stack = std::find_if(ship->cargo.begin(), ship->cargo.end(),
                              [&](const SlotData& s) { return s.def_id == request.trade_good_id; });
    if (stack == ship->cargo.end()) {
        ship->cargo.push_back(SlotData{request.trade_good_id, request.quantity});
    } else {
        stack->quantity += request.quantity;
    }
    // The trade result first, then the hold it changed.
    return {{ServerMsg::TradeOk{request.trade_good_id, request.quantity, funds},
             ServerMsg::HangarCargo{slot, ship->cargo}},
            fmt::format("{} for {} into slot {}", what, *cost, slot)};
}

DeskAnswer HangarDesk::trade_sell(StoredAccount& account, const ClientMsg::TradeSell& request,
                                  std::optional<std::int64_t> price) const {
    const std::string what = fmt::format("sell {} '{}'", request.quantity, request.trade_good_id);
    const auto listed = profile_.trade_prices.find(request.trade_good_id);
    const std::uint8_t slot = account.account.selected_ship;
    ShipLoadout* ship = ship_at(account.account, slot);
    if (listed == profile_.trade_prices.end() || ship == nullptr || request.quantity == 0) {
        return refuse(ErrorCode::InvalidSlot, what);
    }
    auto stack = std::find_if(ship->cargo.begin(), ship->cargo.end(),
                              [&](const SlotData& s) { return s.def_id == request.trade_good_id; });
    // Looks at the first stack of the good; a sale larger than that stack is refused whole, not
    // filled in part.
    if (stack == ship->cargo.end() || stack->quantity < request.quantity) {
        return refuse(ErrorCode::NotEnoughCargo, what);
    }
    const auto credit = total_of(price.value_or(listed->second), request.quantity);
    // With the quantity known to be above 0, this is a price that is negative or too large to
    // multiply.
    if (!credit) return refuse(ErrorCode::InvalidSlot, what);
    auto& funds = account.account.funds;
    // Trade goods sell at the full price, not half: 10 units at 12 bring 120. The sum is capped as
    // in sell_ship.
    funds = *credit > std::numeric_limits<std::int64_t>::max() - funds ? std::numeric_limits<std::int64_t>::max()
                                                                       : funds + *credit;
    stack->quantity -= request.quantity;
    // An emptied stack is removed, so the hold sent below does not list it with quantity 0. The
    // iterator is not used after this.
    if (stack->quantity == 0) ship->cargo.erase(stack);
    return {{ServerMsg::TradeOk{request.trade_good_id, request.quantity, funds},
             ServerMsg::HangarCargo{slot, ship->cargo}},
            fmt::format("{} for {} from slot {}", what, *credit, slot)};
}

}  // namespace vx::servers
