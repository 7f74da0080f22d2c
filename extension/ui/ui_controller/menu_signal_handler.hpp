#pragma once

#include <cstdint>
#include <string>

#include "engine/object/class_builder.hpp"
#include "engine/scene/node.hpp"
#include "engine/variant/string.hpp"

namespace vx {

class VxAuthBridge;
class VxWorld;

// The password every guest account is created with. It is a setting of the
// controller (its `guest_password` property), copied down into the main-menu
// phase and this handler; this is its default and the only place it is
// written.
inline constexpr const char* kDefaultGuestPassword = "trolk";

// "GUEST" and five digits from the engine's global generator (10000 to
// 99999, both included).
std::string make_guest_name();

// The invisible node that receives the main menu's four requests and turns
// them into account requests and the world's session state. It exists
// because the main-menu phase is a plain object and cannot be the target of
// a signal. It keeps only the settings the phase gives it; everything it
// learns goes into the "World" node, and the answers come back through the
// world to the phase.
class MenuSignalHandler : public engine::Node {
    VX_CLASS(MenuSignalHandler, engine::Node)

  public:
    void _on_login_requested(const engine::String& username, const engine::String& password);
    void _on_signup_requested(const engine::String& username, const engine::String& password,
                              const engine::String& email);
    void _on_guest_login_requested();
    void _on_zone_join_requested(std::int64_t zone_number);

    // Copies of the main-menu phase's settings, set right after creation.
    engine::String game_host;
    std::int64_t game_port = 0;
    std::int64_t zone_id = 200;
    // Never printed.
    engine::String guest_password = kDefaultGuestPassword;

    static void _bind_methods(engine::ClassBuilder<MenuSignalHandler>& c);

  private:
    VxAuthBridge* auth_bridge() const;
    VxWorld* world() const;
    // The session of a log-in or sign-up: the name upper-cased, the password
    // as given, this handler's zone server address; auto-join off.
    void store_credentials(const engine::String& username, const engine::String& password,
                           bool auto_login);
};

}  // namespace vx
