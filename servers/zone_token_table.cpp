/*
 * Hands out random single-use zone tokens and redeems them, keeping each grant in a map under its
 * token, so that redeeming is one lookup and issuing scans the whole map.
 */
#include "servers/zone_token_table.hpp"

#include <array>
#include <stdexcept>

#include <fmt/format.h>
#include <openssl/rand.h>

namespace vx::servers {
namespace {

std::string random_token() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("zone token: no random bytes");
    }
    std::string token;
    for (const unsigned char b : bytes) token += fmt::format("{:02x}", b);
    return token;
}

}  // namespace

std::string ZoneTokenTable::issue(const std::string& account_key, std::uint64_t zone_id) {
    // The map is keyed by token, so an older grant can only be found by its contents. Both fields
    // must match: grants of the same account for other zones stay valid.
    std::erase_if(grants_, [&](const auto& entry) {
        return entry.second.account_key == account_key && entry.second.zone_id == zone_id;
    });
    std::string token = random_token();
    grants_[token] = ZoneGrant{account_key, zone_id};
    return token;
}

std::optional<ZoneGrant> ZoneTokenTable::take(const std::string& token) {
    auto it = grants_.find(token);
    if (it == grants_.end()) return std::nullopt;
    ZoneGrant grant = std::move(it->second);
    grants_.erase(it);
    return grant;
}

}  // namespace vx::servers
