#pragma once

#include <string>

#include "core/def/registry.hpp"
#include "core/protocol/player_account.hpp"
#include "servers/server_profile.hpp"

namespace vx::servers {

// A new account's starting state under a profile: its funds, slot 0
// selected, and each named hangar ship with the hull's basic loadout (less
// its missile banks or plus fitted specials when the profile says so). A
// hull the registry does not know leaves its slot empty.
PlayerAccount new_player_account(const ServerProfile& profile, const DefRegistry& registry, const std::string& email);

}  // namespace vx::servers
