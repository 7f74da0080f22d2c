#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "servers/server_profile.hpp"

namespace vx::servers {

// A ready-made set of knobs, chosen by name on vx_testserver's command line
// or by in-process tests; each starts from the default profile.
struct NamedProfile {
    std::string_view name;
    std::string_view summary;
    void (*apply)(ServerProfile&);
};

// Every named profile, "default" first.
const std::vector<NamedProfile>& named_profiles();

// The default profile changed by the named one; none for an unknown name.
std::optional<ServerProfile> profile_named(std::string_view name);

// The wire tag of a zone request by its message name ("HangarSellShip").
std::optional<std::size_t> zone_request_tag(std::string_view name);
// An error code by its text ("InvalidSlot").
std::optional<ErrorCode> error_code_named(std::string_view text);

// Reads one request override written as REQUEST:ACTION[@N], the action
// being ignore, refuse=CODE, price=N, slot=N or also-slot=N and @N picking
// the n-th request only. The error names what is wrong.
struct ParsedOverride {
    std::size_t tag = 0;
    RequestOverride change;
};
std::optional<ParsedOverride> parse_request_override(std::string_view text, std::string& error);

}  // namespace vx::servers
