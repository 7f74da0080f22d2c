#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "servers/server_profile.hpp"

namespace vx::servers {

// The command line of vx_testserver.
struct TestserverOptions {
    std::uint16_t auth_port = 2125;
    std::uint16_t game_port = 2200;
    std::uint64_t zone_id = 200;
    std::optional<StartMode> start;
    std::int64_t clock_offset_ms = 0;
    // The named profile and the single knobs given on top of it.
    std::string profile = "default";
    std::optional<bool> stations;
    std::optional<std::int64_t> funds;
    std::optional<std::string> login_failure;
    std::optional<std::uint32_t> deny_token;
    bool silent_account = false;
    std::optional<std::int64_t> account_delay_ms;
    std::optional<std::int64_t> zone_delay_ms;
    std::vector<std::pair<std::string, std::int64_t>> trade_prices;
    bool no_missile_banks = false;
    std::vector<std::string> fitted_specials;
    std::vector<std::string> overrides;
    std::optional<std::string> port_file;
    bool quiet = false;
    bool help = false;
};

// Why the command line was refused, as one line.
struct OptionError {
    std::string text;
};

// The server profile the options describe: the named profile, then every
// single knob; an override or profile that does not parse gives the error.
std::variant<ServerProfile, OptionError> profile_from_options(const TestserverOptions& options);

std::variant<TestserverOptions, OptionError> parse_testserver_options(const std::vector<std::string>& args);

// The usage text, several lines ending in a newline.
std::string testserver_usage();

}  // namespace vx::servers
