#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "servers/server_profile.hpp"

namespace vx::servers {

// The command line of vx_testserver.
struct TestserverOptions {
    std::uint16_t auth_port = 2125;
    std::uint16_t game_port = 2200;
    std::uint64_t zone_id = 200;
    StartMode start = StartMode::kFlying;
    std::int64_t clock_offset_ms = 0;
    std::optional<std::string> port_file;
    bool quiet = false;
    bool help = false;
};

// Why the command line was refused, as one line.
struct OptionError {
    std::string text;
};

std::variant<TestserverOptions, OptionError> parse_testserver_options(const std::vector<std::string>& args);

// The usage text, several lines ending in a newline.
std::string testserver_usage();

}  // namespace vx::servers
