#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/protocol/player_account.hpp"

namespace vx::servers {

// One account of the in-memory account service.
struct StoredAccount {
    std::string name;  // as first given
    std::string password;
    std::uint64_t player_id = 0;
    PlayerAccount account;
    // Modules bought and not fitted, by module kind ("gun", "shield", ...),
    // one entry per module.
    std::map<std::string, std::vector<std::string>> module_inventory;
};

// The accounts of a LoopbackServers pair, shared by its account and zone
// servers on the server thread. Names match without regard to case; player
// ids count up from 100001 (the client keeps lower ids for its AI ships) and
// are also handed to players that join without an account.
class AccountStore {
public:
    static constexpr std::uint64_t kFirstPlayerId = 100001;

    // The key names are matched by: the Unicode upper-case form.
    static std::string key_of(std::string_view name);

    // Null when the name is taken.
    StoredAccount* create(std::string_view name, std::string password, PlayerAccount account);
    StoredAccount* find(std::string_view name);
    // The account by its key, as key_of gives it.
    StoredAccount* find_key(const std::string& key);

    std::uint64_t allocate_player_id() { return next_player_id_++; }
    std::size_t size() const { return accounts_.size(); }

private:
    std::map<std::string, StoredAccount> accounts_;
    std::uint64_t next_player_id_ = kFirstPlayerId;
};

}  // namespace vx::servers
