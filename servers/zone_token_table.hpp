#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vx::servers {

// What a zone token admits: one account to one zone.
struct ZoneGrant {
    std::string account_key;
    std::uint64_t zone_id = 0;
};

// The zone tokens the account server issued and the zone server takes,
// each once. A new token for the same account and zone replaces the
// unused old one.
class ZoneTokenTable {
public:
    // A fresh random token for the account and zone.
    std::string issue(const std::string& account_key, std::uint64_t zone_id);
    // The grant of an issued, unused token, which is used up by this call.
    std::optional<ZoneGrant> take(const std::string& token);

    std::size_t size() const { return grants_.size(); }

private:
    std::map<std::string, ZoneGrant> grants_;
};

}  // namespace vx::servers
