/*
 * Turns text into profile changes in two ways: a profile name selects a function that is run on a
 * fresh default profile, and an override string is parsed into a message tag and a
 * RequestOverride. Message names and error codes are found by comparing the text with what the
 * types themselves report, so no separate name table has to be kept in step. A failed lookup or
 * parse gives an empty optional, with a reason only from the override parser.
 */
#include "servers/named_profiles.hpp"

#include <charconv>
#include <limits>
#include <utility>

#include <fmt/format.h>

namespace vx::servers {
namespace {

// The whole text must be the number: "2x" fails because parsing stops before the end, and "300"
// read as std::uint8_t fails as out of range. Leading spaces and a plus sign are refused too.
template <class Int>
std::optional<Int> whole_number(std::string_view text) {
    Int value{};
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Default-constructs a message of each alternative in turn and compares its name. The fold over ||
// stops at the first match, whose index is the tag.
template <std::size_t... I>
std::optional<std::size_t> tag_by_name(std::string_view name, std::index_sequence<I...>) {
    std::optional<std::size_t> tag;
    ((ClientMsg(std::variant_alternative_t<I, ClientMsg::Variant>{}).name() == name ? (tag = I, true) : false) || ...);
    return tag;
}

// The fields are positional: the last one, 2, is nth, so the first sale does not match this
// override.
void refuse_second_ship_sale(ServerProfile& p) {
    p.override_zone<ClientMsg::HangarSellShip>(
        RequestOverride{RequestOverride::Kind::kRefuse, ErrorCode::InvalidSlot, 0, 0, 2});
}
// Here 1 is the slot and the final 0 is nth, which covers every request.
void equip_also_slot1(ServerProfile& p) {
    p.override_zone<ClientMsg::EquipModule>(RequestOverride{RequestOverride::Kind::kAlsoSlot, {}, 0, 1, 0});
}

}  // namespace

const std::vector<NamedProfile>& named_profiles() {
    static const std::vector<NamedProfile> profiles = {
        {"default", "one station, flying start, 10,000,000 credits and a basic scout",
         [](ServerProfile&) {}},
        {"docked", "players start docked at the station",
         [](ServerProfile& p) { p.start = StartMode::kDocked; }},
        {"no-stations", "a zone without stations", [](ServerProfile& p) { p.stations.clear(); }},
        {"silent-account", "the account server accepts connections and never answers",
         [](ServerProfile& p) { p.account_silent = true; }},
        {"login-failed", "every log-in is refused",
         [](ServerProfile& p) { p.login_failure = "invalid user name or password"; }},
        {"deny-third-token", "the third zone-token request is denied (a second reconnect)",
         [](ServerProfile& p) { p.deny_zone_token_on = 3; }},
        {"sell-second-invalid-slot", "the second ship sale is refused with InvalidSlot",
         refuse_second_ship_sale},
        {"equip-also-slot1", "a module fitted to any slot is fitted to slot 1 as well", equip_also_slot1},
        {"food-101", "food trades at 101 a unit", [](ServerProfile& p) { p.trade_prices["food"] = 101; }},
        {"no-missile-bank", "new ships come without their missile banks",
         [](ServerProfile& p) { p.new_account_missile_banks = false; }},
        {"special-fitted", "new ships come with a mine1 fitted",
         [](ServerProfile& p) { p.new_account_specials = {SlotData{"mine1", 1}}; }},
    };
    return profiles;
}

std::optional<ServerProfile> profile_named(std::string_view name) {
    for (const auto& entry : named_profiles()) {
        if (entry.name != name) continue;
        ServerProfile profile;
        entry.apply(profile);
        return profile;
    }
    return std::nullopt;
}

std::optional<std::size_t> zone_request_tag(std::string_view name) {
    return tag_by_name(name, std::make_index_sequence<std::variant_size_v<ClientMsg::Variant>>{});
}

std::optional<ErrorCode> error_code_named(std::string_view text) {
    // Relies on the codes being numbered from 0 without gaps, since each index is cast straight to
    // a code.
    for (std::size_t i = 0; i < wire_enum_count<ErrorCode>(); ++i) {
        const auto code = static_cast<ErrorCode>(i);
        if (error_code_text(code) == text) return code;
    }
    return std::nullopt;
}

// Cuts the text at the colon, then at @, then at the equals sign.
// "HangarSellShip:refuse=InvalidSlot@2" gives that message's tag, kind kRefuse, code InvalidSlot
// and nth 2, the same change the sell-second-invalid-slot profile makes.
std::optional<ParsedOverride> parse_request_override(std::string_view text, std::string& error) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        error = fmt::format("override '{}' is not REQUEST:ACTION", text);
        return std::nullopt;
    }
    ParsedOverride parsed;
    const auto tag = zone_request_tag(text.substr(0, colon));
    if (!tag) {
        error = fmt::format("unknown zone request '{}'", text.substr(0, colon));
        return std::nullopt;
    }
    parsed.tag = *tag;
    std::string_view action = text.substr(colon + 1);
    // The suffix is removed before the value is read, otherwise "price=5@2" would leave "5@2" as
    // the price. Without a suffix nth stays 0, meaning every request, which is why an explicit @0
    // is refused.
    if (const auto at = action.find('@'); at != std::string_view::npos) {
        const auto nth = whole_number<std::uint32_t>(action.substr(at + 1));
        if (!nth || *nth == 0) {
            error = fmt::format("'{}' after @ is not a request number from 1", action.substr(at + 1));
            return std::nullopt;
        }
        parsed.change.nth = *nth;
        action = action.substr(0, at);
    }
    const auto equals = action.find('=');
    const std::string_view verb = action.substr(0, equals);
    // Without an equals sign, npos + 1 would wrap to 0 and return the whole action as its own
    // value. The verb needs no such check, as a length of npos simply takes everything.
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : action.substr(equals + 1);
    using Kind = RequestOverride::Kind;
    // An ignore with a value, such as "ignore=1", falls through to the unknown action error.
    if (verb == "ignore" && equals == std::string_view::npos) {
        parsed.change.kind = Kind::kIgnore;
    } else if (verb == "refuse") {
        const auto code = error_code_named(value);
        if (!code) {
            error = fmt::format("unknown error code '{}'", value);
            return std::nullopt;
        }
        parsed.change.kind = Kind::kRefuse;
        parsed.change.code = *code;
    } else if (verb == "price") {
        const auto price = whole_number<std::int64_t>(value);
        // Zero is a valid price; negative or overflowing numbers are not.
        if (!price || *price < 0) {
            error = fmt::format("price '{}' is not a whole number of credits", value);
            return std::nullopt;
        }
        parsed.change.kind = Kind::kPrice;
        parsed.change.price = *price;
    } else if (verb == "slot" || verb == "also-slot") {
        // "300" already fails the conversion and "4" fails the range check; both give the same
        // message.
        const auto slot = whole_number<std::uint8_t>(value);
        if (!slot || *slot > 3) {
            error = fmt::format("slot '{}' is not a hangar slot 0 to 3", value);
            return std::nullopt;
        }
        parsed.change.kind = verb == "slot" ? Kind::kRedirectSlot : Kind::kAlsoSlot;
        parsed.change.slot = *slot;
    } else {
        error = fmt::format("unknown override action '{}' (ignore, refuse=CODE, price=N, slot=N, also-slot=N)",
                            action);
        return std::nullopt;
    }
    return parsed;
}

}  // namespace vx::servers
