/*
 * Keeps accounts in a map under their upper-cased names, so that create and find agree on a name
 * whatever its case.
 */
#include "servers/account_store.hpp"

#include "core/util/unicode_text.hpp"

namespace vx::servers {

std::string AccountStore::key_of(std::string_view name) { return unicode_upper(name); }

StoredAccount* AccountStore::create(std::string_view name, std::string password, PlayerAccount account) {
    // An existing entry is left alone, and the player id is drawn after this check, so a taken
    // name uses none up.
    auto [it, inserted] = accounts_.try_emplace(key_of(name));
    if (!inserted) return nullptr;
    it->second = StoredAccount{std::string(name), std::move(password), allocate_player_id(), std::move(account), {}};
    return &it->second;
}

StoredAccount* AccountStore::find(std::string_view name) { return find_key(key_of(name)); }

StoredAccount* AccountStore::find_key(const std::string& key) {
    auto it = accounts_.find(key);
    return it == accounts_.end() ? nullptr : &it->second;
}

}  // namespace vx::servers
