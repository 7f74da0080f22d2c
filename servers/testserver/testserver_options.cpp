/*
 * Turns the command line of vx_testserver into a server profile in two steps.
 * parse_testserver_options walks the arguments into a TestserverOptions, and profile_from_options
 * lays those options over the named profile they choose. Both return either their result or an
 * OptionError with one line of text, and both stop at the first problem. Profile names and
 * overrides stay text between the steps, so each step looks them up or parses them itself.
 */
#include "servers/testserver/testserver_options.hpp"

#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "servers/named_profiles.hpp"

namespace vx::servers {
namespace {

// The whole text has to be one number of type Int. from_chars skips no spaces and takes no plus
// sign, and the ptr != end check refuses anything left over, so "12" gives 12 while "12x", " 12"
// and "+12" give nothing. A value outside Int's range fails too: "70000" as uint16_t, or "-1" for
// an unsigned type.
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
           "  --profile NAME     a named set of knobs (default \"default\"; see below)\n"
           "  --stations on|off  the zone's station (default on)\n"
           "  --funds N          a new account's credits (default 10000000)\n"
           "  --login-failure TEXT  refuse every log-in with this reason\n"
           "  --deny-token N     deny the N-th zone-token request (from 1)\n"
           "  --silent-account   accept account connections and never answer\n"
           "  --account-delay MS hold every account answer back this long\n"
           "  --zone-delay MS    hold every hangar, module and trade answer back this long\n"
           "  --trade-price GOOD=N  the price per unit of a trade good (food is 100)\n"
           "  --no-missile-banks new ships without their missile banks\n"
           "  --fitted-special ID  new ships with this special fitted (repeatable)\n"
           "  --override REQUEST:ACTION[@N]  change a zone request: ignore, refuse=CODE,\n"
           "                     price=N, slot=N or also-slot=N, @N for the N-th only\n"
           "                     (for example HangarSellShip:refuse=InvalidSlot@2)\n"
           "  --quiet            no line per session event\n"
           "  --help             this text\n"
           "profiles:\n" + [] {
               std::string list;
               for (const auto& entry : named_profiles()) list += fmt::format("  {:<26} {}\n", entry.name, entry.summary);
               return list;
           }();
}

std::variant<ServerProfile, OptionError> profile_from_options(const TestserverOptions& options) {
    auto named = profile_named(options.profile);
    if (!named) return OptionError{fmt::format("unknown profile '{}'", options.profile)};
    ServerProfile profile = std::move(*named);
    // These two options are plain values, not optionals, so they replace what the named profile
    // holds even when the command line did not give them: zone 200 and offset 0 by default. The
    // optional knobs below leave the profile alone when unset.
    profile.zone_id = options.zone_id;
    profile.clock_offset_ms = options.clock_offset_ms;
    if (options.start) profile.start = *options.start;
    // Off empties the station list. On adds one default StationSpec when the profile has none, and
    // otherwise keeps the profile's own stations.
    if (options.stations && !*options.stations) profile.stations.clear();
    if (options.stations && *options.stations && profile.stations.empty()) profile.stations = {StationSpec{}};
    if (options.funds) profile.new_account_funds = *options.funds;
    if (options.login_failure) profile.login_failure = *options.login_failure;
    if (options.deny_token) profile.deny_zone_token_on = *options.deny_token;
    if (options.silent_account) profile.account_silent = true;
    if (options.account_delay_ms) profile.account_reply_delay = std::chrono::milliseconds(*options.account_delay_ms);
    if (options.zone_delay_ms) profile.zone_reply_delay = std::chrono::milliseconds(*options.zone_delay_ms);
    // Prices are applied in command-line order, so food=90 followed by food=120 leaves 120.
    for (const auto& [good, price] : options.trade_prices) profile.trade_prices[good] = price;
    if (options.no_missile_banks) profile.new_account_missile_banks = false;
    for (const auto& special : options.fitted_specials) profile.new_account_specials.push_back(SlotData{special, 1});
    for (const auto& text : options.overrides) {
        std::string error;
        auto parsed = parse_request_override(text, error);
        if (!parsed) return OptionError{fmt::format("--override: {}", error)};
        // One change is held per request tag, so a later override replaces an earlier one for the
        // same request, including one from the named profile: HangarSellShip:ignore and then
        // HangarSellShip:price=5 leaves just the price change.
        profile.zone_overrides[parsed->tag] = parsed->change;
    }
    return profile;
}

// Expects the arguments without the program name, since args[0] is already read as an option.
// Options may come in any order, and a repeated single-value option keeps its last value. --help
// does not end the walk, so a bad option after it is still an error.
std::variant<TestserverOptions, OptionError> parse_testserver_options(const std::vector<std::string>& args) {
    TestserverOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (arg == "--silent-account") {
            options.silent_account = true;
            continue;
        }
        if (arg == "--no-missile-banks") {
            options.no_missile_banks = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        // Checked ahead of reading a value, so a misspelt option as the last argument is reported
        // as unknown and not as lacking a value. A new option with a value has to be named here as
        // well as in the chain below, or it is refused as unknown.
        const bool takes_value = arg == "--auth-port" || arg == "--game-port" || arg == "--zone-id" ||
                                 arg == "--start" || arg == "--clock-offset" || arg == "--port-file" ||
                                 arg == "--profile" || arg == "--stations" || arg == "--funds" ||
                                 arg == "--login-failure" || arg == "--deny-token" || arg == "--account-delay" ||
                                 arg == "--zone-delay" || arg == "--trade-price" || arg == "--fitted-special" ||
                                 arg == "--override";
        if (!takes_value) return OptionError{fmt::format("unknown option '{}'", arg)};
        if (i + 1 >= args.size()) return OptionError{fmt::format("{} needs a value", arg)};
        // The next argument is the value whatever it looks like, and ++i keeps the loop from
        // reading it as an option: --port-file --quiet sets the path to "--quiet" and leaves quiet
        // off.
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
        } else if (arg == "--profile") {
            if (!profile_named(value)) return OptionError{fmt::format("unknown profile '{}'", value)};
            options.profile = value;
        } else if (arg == "--stations") {
            if (value != "on" && value != "off") {
                return OptionError{fmt::format("--stations takes on or off, not '{}'", value)};
            }
            options.stations = value == "on";
        } else if (arg == "--funds") {
            const auto funds = parse_number<std::int64_t>(value);
            if (!funds) return OptionError{fmt::format("--funds takes a whole number, not '{}'", value)};
            options.funds = *funds;
        } else if (arg == "--login-failure") {
            options.login_failure = value;
        } else if (arg == "--deny-token") {
            const auto n = parse_number<std::uint32_t>(value);
            if (!n || *n == 0) return OptionError{fmt::format("--deny-token takes a request number from 1, not '{}'", value)};
            options.deny_token = *n;
        } else if (arg == "--account-delay" || arg == "--zone-delay") {
            const auto delay = parse_number<std::int64_t>(value);
            // Parsed as a signed number, so "-5" gets past parse_number and is caught by the range
            // check. 0 is accepted and still sets the optional, which replaces a delay in the
            // named profile.
            if (!delay || *delay < 0) return OptionError{fmt::format("{} takes milliseconds, not '{}'", arg, value)};
            (arg == "--account-delay" ? options.account_delay_ms : options.zone_delay_ms) = *delay;
        } else if (arg == "--trade-price") {
            const auto equals = value.find('=');
            // Split at the first '=': food=120 gives "food" and 120. Without an '=' the price
            // stays empty, and in a=b=3 the price text is "b=3", which is no number; both are
            // refused. equals == 0 catches a missing good, as in =5.
            const auto price = equals == std::string::npos ? std::nullopt
                                                           : parse_number<std::int64_t>(value.substr(equals + 1));
            if (equals == 0 || !price || *price < 0) {
                return OptionError{fmt::format("--trade-price takes GOOD=N, not '{}'", value)};
            }
            options.trade_prices.emplace_back(value.substr(0, equals), *price);
        } else if (arg == "--fitted-special") {
            if (value.empty()) return OptionError{"--fitted-special needs a special id"};
            options.fitted_specials.push_back(value);
        } else if (arg == "--override") {
            std::string error;
            // Parsed for the error alone; the text is stored and parsed again in
            // profile_from_options.
            if (!parse_request_override(value, error)) return OptionError{fmt::format("--override: {}", error)};
            options.overrides.push_back(value);
        }
    }
    return options;
}

}  // namespace vx::servers
