/*
 * Builds a fresh account from profile data, looking up ship and special ids in the registry so
 * that unknown ones are left out instead of failing.
 */
#include "servers/new_account.hpp"

namespace vx::servers {

PlayerAccount new_player_account(const ServerProfile& profile, const DefRegistry& registry, const std::string& email) {
    PlayerAccount account;
    account.funds = profile.new_account_funds;
    account.email = email;
    account.selected_ship = 0;
    for (const auto& ship : profile.new_account_ships) {
        // An empty entry is still added so later ships keep their slot: ship, none, ship fills
        // slots 0 and 2.
        if (!ship || registry.find_ship(*ship) == nullptr) {
            account.ships.emplace_back(std::nullopt);
            continue;
        }
        ShipLoadout loadout = ShipLoadout::basic_for_ship(registry, *ship);
        if (!profile.new_account_missile_banks) loadout.missiles.clear();
        for (const auto& special : profile.new_account_specials) {
            if (registry.find_special(special.def_id) != nullptr) loadout.specials.push_back(special);
        }
        account.ships.emplace_back(std::move(loadout));
    }
    return account;
}

}  // namespace vx::servers
