// VxWorld: the local player's session from the account connection to the
// join of a zone: credentials, the automatic sign-up and log-in, the account
// and hangar of the log-in reply, the zone token and the connect request,
// the zone server's errors and the clock's time-sync replies. The bridge
// and the clock are looked up under the root at each call; without them
// the step does nothing, silently. The password is never printed.

#include <cstdint>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/util/unicode_text.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/output/output_sink.hpp"
#include "extension/net/auth_bridge.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/world/signup_email.hpp"
#include "extension/world/world.hpp"

namespace vx {

std::int64_t VxWorld::get_local_player_id() const {
    return local_player.local_id ? static_cast<std::int64_t>(*local_player.local_id) : -1;
}

engine::String VxWorld::get_auth_token() const { return zone_token; }

void VxWorld::set_auth_credentials(const engine::String& name, const engine::String& secret,
                                   std::int64_t zone, const engine::String& host, std::int64_t port) {
    // The name is kept upper-cased, the password exactly as given. Both are used again as they
    // stand: on_auth_connected and login_after_register send them, and set_local_player writes the
    // name into the local player's entry.
    username = unicode_upper(name);
    password = secret;
    zone_id = zone;
    game_host = host;
    game_port = port;
}

// Reading empties the field, so a second call gets an empty text. server_error_after is the way to
// watch errors without taking them from the reader of this one.
engine::String VxWorld::take_last_server_error() {
    return std::exchange(last_server_error, std::nullopt).value_or(engine::String());
}

// Each caller keeps its own cursor, so several can watch without disturbing each other. Only the
// newest text is kept: with the cursor at 0 and three errors since, the call returns the third and
// sets the cursor to 3, and the next call returns an empty text.
std::string VxWorld::server_error_after(std::uint64_t& cursor) const {
    if (cursor >= server_error_serial) return {};
    cursor = server_error_serial;
    return latest_server_error;
}

void VxWorld::on_auth_connected() {
    auth_lost = false;
    // The lost mark is cleared on every connection, but the sign-up starts only when it is asked
    // for and set_auth_credentials has supplied a name.
    if (!register_then_login || username.empty()) return;
    if (VxAuthBridge* bridge = root_child<VxAuthBridge>("AuthBridge")) {
        bridge->signup(username, password, kAutoSignupEmail);
    }
}

void VxWorld::login_after_register() {
    if (!register_then_login) return;
    if (VxAuthBridge* bridge = root_child<VxAuthBridge>("AuthBridge")) bridge->login(username, password);
}

void VxWorld::apply_login(std::uint64_t player_id, const PlayerAccount& account, std::uint64_t timestamp) {
    funds = account.funds;
    selected_slot = account.selected_ship;
    // All slots are emptied first, so that a slot the reply leaves out does not keep the ship of
    // an earlier log-in.
    for (int slot = 0; slot < kHangarSlots; ++slot) {
        hangar_ship_defs[slot].reset();
        hangar_shields[slot].clear();
        hangar_capacitors[slot].clear();
        hangar_generators[slot].clear();
        hangar_guns[slot].clear();
        hangar_turrets[slot].clear();
        hangar_missile_banks[slot].clear();
    }
    const auto fill = [this](int slot, const ShipLoadout& loadout) {
        hangar_ship_defs[slot] = loadout.ship_def_id;
        hangar_shields[slot] = loadout.shield_id;
        hangar_capacitors[slot] = loadout.capacitor_id;
        hangar_generators[slot] = loadout.generator_id;
        hangar_guns[slot] = loadout.guns;
        hangar_turrets[slot] = loadout.turrets;
        hangar_missile_banks[slot] = loadout.missiles;
    };
    // Positions are kept and gaps stay gaps: ships given as A, none, C fill slots 0 and 2. Entries
    // from the fourth on are ignored, because slot 3 belongs to the capital ship.
    for (std::size_t i = 0; i < account.ships.size() && i < 3; ++i) {
        if (account.ships[i]) fill(static_cast<int>(i), *account.ships[i]);
    }
    if (account.capital_ship) fill(3, *account.capital_ship);
    // Not read by the world itself; the network client's status lines use them.
    account_player_id = player_id;
    session_timestamp = timestamp;
    login_done = true;
    if (VxAuthBridge* bridge = root_child<VxAuthBridge>("AuthBridge")) {
        if (direct_zone_token) {
            bridge->send(AccountRequest::RequestZoneToken{static_cast<std::uint64_t>(zone_id)});
        } else {
            bridge->send(AccountRequest::RequestZoneList{});
        }
    }
}

// The zone named in the reply replaces the one asked for. Token and zone are stored before the
// connect command is queued, so whoever carries it out finds them in place; host and port still
// come from set_auth_credentials.
void VxWorld::on_zone_token(std::string token, std::uint64_t zone) {
    zone_token = std::move(token);
    zone_id = static_cast<std::int64_t>(zone);
    queue_command({WorldCommand::ConnectGame{game_host, game_port}});
}

// The text is stored twice for two kinds of reader: last_server_error is emptied by
// take_last_server_error, while latest_server_error stays and the serial tells cursor holders that
// it is new. A hangar result still waiting is replaced by the error.
void VxWorld::on_server_error(const std::string& text) {
    engine::print(fmt::format("[SERVER ERROR] {}", text));
    last_server_error = text;
    latest_server_error = text;
    ++server_error_serial;
    pending_hangar_result = HangarResult::ServerError{text};
}

void VxWorld::forward_time_sync(std::uint64_t send_ms, std::uint64_t server_ms) {
    if (VxClockSync* clock = root_child<VxClockSync>("ClockSync")) clock->record_sample(send_ms, server_ms);
}

void VxWorld::bind_session_methods(engine::ClassBuilder<VxWorld>& c) {
    c.method("get_local_player_id", &VxWorld::get_local_player_id)
        .doc("The local player's id, or -1 before the zone server has named it.");
    c.method("get_auth_token", &VxWorld::get_auth_token).doc("The zone token of the zone to join.");
    c.method("set_auth_credentials", &VxWorld::set_auth_credentials,
             {"username", "password", "zone_id", "game_host", "game_port"})
        .doc("Store the credentials (the name upper-cased), the zone to join and the zone server's "
             "address.");
    c.method("take_last_server_error", &VxWorld::take_last_server_error)
        .doc("The last error of the zone server, cleared by this call; empty when none.");
}

}  // namespace vx
