#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/def/registry.hpp"
#include "core/protocol/client_msg.hpp"
#include "core/protocol/server_msg.hpp"
#include "servers/account_store.hpp"
#include "servers/server_profile.hpp"

namespace vx::servers {

// What one hangar, module or trade request did: the answers for the
// requesting session, in order, and one line for the server's event log.
struct DeskAnswer {
    std::vector<ServerMsg> messages;
    std::string event;
};

// The docked services of the loopback zone: ship purchase and sale, the
// active slot, module trade and fitting, and the stations' trade goods, all
// carried out on one account. Every request is checked against the
// registry and the hangar before anything changes, so a refused or hostile
// request leaves the account as it was. Hangar slots 0 to 2 are the ships,
// slot 3 the capital ship.
class HangarDesk {
public:
    static constexpr std::uint8_t kCapitalSlot = 3;

    HangarDesk(const DefRegistry& registry, const ServerProfile& profile) : registry_(registry), profile_(profile) {}

    // `price` replaces the hull's price.
    DeskAnswer buy_ship(StoredAccount& account, const ClientMsg::HangarBuyShip& request,
                        std::optional<std::int64_t> price = std::nullopt) const;
    DeskAnswer sell_ship(StoredAccount& account, const ClientMsg::HangarSellShip& request) const;
    DeskAnswer select_slot(StoredAccount& account, const ClientMsg::HangarSelectSlot& request) const;

    // `price` replaces the module's cost.
    DeskAnswer buy_module(StoredAccount& account, const ClientMsg::BuyModule& request,
                          std::optional<std::int64_t> price = std::nullopt) const;
    DeskAnswer sell_module(StoredAccount& account, const ClientMsg::SellModule& request) const;
    // `also_slot` fits the same module to that hangar slot's ship as well,
    // without taking a second one from the inventory.
    DeskAnswer equip_module(StoredAccount& account, const ClientMsg::EquipModule& request,
                            std::optional<std::uint8_t> also_slot = std::nullopt) const;
    DeskAnswer unequip_module(StoredAccount& account, const ClientMsg::UnequipModule& request) const;

    // The station's price list: every good of the profile's price table.
    ServerMsg::TradePrices prices(const BaseId& station) const;
    // `price` replaces the good's price per unit.
    DeskAnswer trade_buy(StoredAccount& account, const ClientMsg::TradeBuy& request,
                         std::optional<std::int64_t> price = std::nullopt) const;
    DeskAnswer trade_sell(StoredAccount& account, const ClientMsg::TradeSell& request,
                          std::optional<std::int64_t> price = std::nullopt) const;

    // The ship in a hangar slot; null for an empty or unknown slot.
    static ShipLoadout* ship_at(PlayerAccount& account, std::uint8_t slot);
    // The cost of a module of a kind; none for an unknown kind or id.
    std::optional<std::int64_t> module_cost(const std::string& kind, const std::string& def_id) const;

    // The mounts of a kind on a ship, one entry per mount ("" for an empty
    // one), as the module lists send them.
    std::vector<std::string> mounts_of(const ShipLoadout& ship, const std::string& kind) const;

private:
    std::int64_t sale_value(const ShipLoadout& ship) const;
    // Puts a module (or "" to clear) into a mount; false when the mount does
    // not exist. Returns the id that was there through `displaced`.
    bool set_mount(ShipLoadout& ship, const std::string& kind, std::uint32_t index, const std::string& def_id,
                   std::string& displaced) const;
    DeskAnswer fitted(StoredAccount& account, std::uint8_t slot, const std::string& kind, std::string event) const;

    const DefRegistry& registry_;
    const ServerProfile& profile_;
};

}  // namespace vx::servers
