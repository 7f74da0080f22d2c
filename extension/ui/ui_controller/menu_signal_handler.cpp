/*
 * Turns each request of the main menu into session values written to the world, followed by a
 * message through the account bridge. The world is written first, so the session is in place
 * before any answer can arrive. Log-in and sign-up share store_credentials, while a guest log-in
 * makes up a name and goes through sign-up. Both nodes are looked up anew for every request, and
 * when one is missing only its half is skipped.
 */
#include "extension/ui/ui_controller/menu_signal_handler.hpp"

#include <fmt/format.h>

#include "core/protocol/account_request.hpp"
#include "core/util/unicode_text.hpp"
#include "engine/os/random_number_generator.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/net/auth_bridge.hpp"
#include "extension/root_child.hpp"
#include "extension/world/signup_email.hpp"
#include "extension/world/world.hpp"

namespace vx {
namespace {

}  // namespace

// Starting at 10000 keeps the number at five digits without padding.
std::string make_guest_name() { return fmt::format("GUEST{}", engine::randi_range(10000, 99999)); }

VxAuthBridge* MenuSignalHandler::auth_bridge() const { return root_child<VxAuthBridge>(*this, "AuthBridge"); }

VxWorld* MenuSignalHandler::world() const { return root_child<VxWorld>(*this, "World"); }

void MenuSignalHandler::store_credentials(const engine::String& username, const engine::String& password,
                                          bool auto_login) {
    VxWorld* w = world();
    if (!w) return;
    // Only the world's copy is upper-cased; the bridge is given the name as typed.
    w->username = unicode_upper(username);
    w->password = password;
    w->game_host = game_host;
    w->game_port = game_port;
    // Both flags are written every time because the world keeps them between attempts. A guest
    // attempt leaves both true, and a plain log-in after it has to turn both off.
    w->register_then_login = auto_login;
    w->direct_zone_token = false;
}

void MenuSignalHandler::_on_login_requested(const engine::String& username, const engine::String& password) {
    store_credentials(username, password, false);
    if (VxAuthBridge* bridge = auth_bridge()) bridge->login(username, password);
}

void MenuSignalHandler::_on_signup_requested(const engine::String& username, const engine::String& password,
                                             const engine::String& email) {
    // The world logs in by itself once the server answers the sign-up.
    store_credentials(username, password, true);
    if (VxAuthBridge* bridge = auth_bridge()) bridge->signup(username, password, email);
}

void MenuSignalHandler::_on_guest_login_requested() {
    // Generated once and used twice: the log-in that follows the sign-up must name the same
    // account.
    const std::string name = make_guest_name();
    if (VxWorld* w = world()) {
        w->username = unicode_upper(name);
        w->password = guest_password;
        // A guest does not choose from the zone list, so the zone comes from the settings.
        w->zone_id = zone_id;
        w->game_host = game_host;
        w->game_port = game_port;
        w->register_then_login = true;
        w->direct_zone_token = true;
    }
    if (VxAuthBridge* bridge = auth_bridge()) bridge->signup(name, guest_password, kAutoSignupEmail);
}

void MenuSignalHandler::_on_zone_join_requested(std::int64_t zone_number) {
    // Only the zone and its address change; the name, password and flags of the earlier log-in
    // stay.
    if (VxWorld* w = world()) {
        w->zone_id = zone_number;
        w->game_host = game_host;
        w->game_port = game_port;
    }
    if (VxAuthBridge* bridge = auth_bridge()) {
        // Undoes the signed conversion of zone_row_info. An id of 18446744073709551615 travels
        // through the menu as -1 and becomes the same id again here.
        bridge->send(AccountRequest{AccountRequest::RequestZoneToken{static_cast<std::uint64_t>(zone_number)}});
    }
}

void MenuSignalHandler::_bind_methods(engine::ClassBuilder<MenuSignalHandler>& c) {
    c.doc("Invisible node that receives the main menu's signals and calls into [code]VxAuthBridge[/code] "
          "and [code]VxWorld[/code]. A node of its own because the main-menu phase is a plain object "
          "and cannot receive signals.");
    // MainMenuScene::enter connects to these methods by name, so the strings must match the ones
    // in its Callables.
    c.method("_on_login_requested", &MenuSignalHandler::_on_login_requested, {"username", "password"});
    c.method("_on_signup_requested", &MenuSignalHandler::_on_signup_requested,
             {"username", "password", "email"});
    c.method("_on_guest_login_requested", &MenuSignalHandler::_on_guest_login_requested);
    c.method("_on_zone_join_requested", &MenuSignalHandler::_on_zone_join_requested, {"zone_number"});
}

}  // namespace vx
