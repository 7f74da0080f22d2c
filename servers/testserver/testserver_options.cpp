#include "servers/testserver/testserver_options.hpp"

#include <charconv>
#include <limits>

#include <fmt/format.h>

namespace vx::servers {
namespace {

template <class Int>
std::optional<Int> parse_number(const std::string& text) {
    Int value{};
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::string testserver_usage() {
    return "usage: vx_testserver [options]\n"
           "  --auth-port N      account server port, odd (default 2125; 0 picks a free one)\n"
           "  --game-port N      zone server port (default 2200; 0 picks a free one)\n"
           "  --zone-id N        the zone's id (default 200)\n"
           "  --start docked|flying  where players start (default flying)\n"
           "  --clock-offset MS  added to the zone clock in time-sync replies (default 0)\n"
           "  --port-file PATH   write \"auth_port=N\\ngame_port=M\\n\" there once both listen\n"
           "  --quiet            no line per session event\n"
           "  --help             this text\n";
}

std::variant<TestserverOptions, OptionError> parse_testserver_options(const std::vector<std::string>& args) {
    TestserverOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        const bool takes_value = arg == "--auth-port" || arg == "--game-port" || arg == "--zone-id" ||
                                 arg == "--start" || arg == "--clock-offset" || arg == "--port-file";
        if (!takes_value) return OptionError{fmt::format("unknown option '{}'", arg)};
        if (i + 1 >= args.size()) return OptionError{fmt::format("{} needs a value", arg)};
        const std::string& value = args[++i];
        if (arg == "--auth-port" || arg == "--game-port") {
            const auto port = parse_number<std::uint16_t>(value);
            if (!port) return OptionError{fmt::format("{} takes a port number 0 to 65535, not '{}'", arg, value)};
            if (arg == "--auth-port") {
                // The client runs TLS on even account ports, and this
                // server's account listener is plain.
                if (*port != 0 && *port % 2 == 0) {
                    return OptionError{fmt::format(
                        "--auth-port {} is even: the client runs TLS on even account ports; pick an odd one", *port)};
                }
                options.auth_port = *port;
            } else {
                options.game_port = *port;
            }
        } else if (arg == "--zone-id") {
            const auto id = parse_number<std::uint64_t>(value);
            if (!id) return OptionError{fmt::format("--zone-id takes a whole number, not '{}'", value)};
            options.zone_id = *id;
        } else if (arg == "--start") {
            if (value == "docked") {
                options.start = StartMode::kDocked;
            } else if (value == "flying") {
                options.start = StartMode::kFlying;
            } else {
                return OptionError{fmt::format("--start takes docked or flying, not '{}'", value)};
            }
        } else if (arg == "--clock-offset") {
            const auto offset = parse_number<std::int64_t>(value);
            if (!offset) return OptionError{fmt::format("--clock-offset takes milliseconds, not '{}'", value)};
            options.clock_offset_ms = *offset;
        } else if (arg == "--port-file") {
            if (value.empty()) return OptionError{"--port-file needs a path"};
            options.port_file = value;
        }
    }
    return options;
}

}  // namespace vx::servers
