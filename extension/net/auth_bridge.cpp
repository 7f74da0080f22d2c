/*
 * Turns typed account calls into AccountRequest values and funnels them into send, the one place
 * where a request is encoded and queued. The request methods only convert ids and amounts to the
 * width of the message; they return nothing, so a caller learns of a dropped request only from the
 * printed warning. set_sender has to store a sender before a request can leave. _bind_methods
 * publishes the script-facing requests, while login, signup, send and set_sender are not
 * registered there.
 */
#include "extension/net/auth_bridge.hpp"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "engine/output/output_sink.hpp"
#include "extension/net/outbound_frame.hpp"

namespace vx {

namespace {

using Request = AccountRequest;

// Keeps the bit pattern, so an id above 2^63 - 1, which the engine shows as a negative int, gets
// its unsigned value back: -1 becomes 18446744073709551615.
std::uint64_t to_u64(std::int64_t value) { return static_cast<std::uint64_t>(value); }
// The low 32 bits as a signed number (modular since C++20).
std::int32_t low_i32(std::int64_t value) {
    // Amounts within the signed 32-bit range come through unchanged. Beyond it they wrap:
    // 2147483648 becomes -2147483648 and 4294967297 becomes 1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

}  // namespace

void VxAuthBridge::change_password(const engine::String& username, const engine::String& old_password,
                                   const engine::String& new_password, const engine::String& email) {
    send(Request::ChangePassword{username, old_password, new_password, email});
}

void VxAuthBridge::forgot_password(const engine::String& email) { send(Request::ForgotPassword{email}); }

void VxAuthBridge::request_zone_list() { send(Request::RequestZoneList{}); }

void VxAuthBridge::request_leaderboard(const engine::String& category) {
    send(Request::RequestLeaderboard{category});
}

void VxAuthBridge::transfer_funds(std::int64_t target_id, std::int64_t amount) {
    // The amount goes in with its full 64 bits, unlike in add_bounty, which narrows it.
    send(Request::TransferFunds{to_u64(target_id), amount});
}

void VxAuthBridge::add_bounty(std::int64_t target_id, std::int64_t amount) {
    send(Request::AddBounty{to_u64(target_id), low_i32(amount)});
}

void VxAuthBridge::request_zone_token(std::int64_t zone_id) { send(Request::RequestZoneToken{to_u64(zone_id)}); }

void VxAuthBridge::squad_create(const engine::String& squad_name, const engine::String& squad_password) {
    send(Request::SquadCreate{squad_name, squad_password});
}

void VxAuthBridge::squad_join(const engine::String& squad_name, const engine::String& squad_password) {
    send(Request::SquadJoin{squad_name, squad_password});
}

void VxAuthBridge::squad_leave() { send(Request::SquadLeave{}); }

void VxAuthBridge::squad_request_info(const engine::String& squad_name) {
    send(Request::SquadRequestInfo{squad_name});
}

void VxAuthBridge::login(const engine::String& username, const engine::String& password) {
    send(Request::Login{username, password});
}

void VxAuthBridge::signup(const engine::String& username, const engine::String& password,
                          const engine::String& email) {
    send(Request::Signup{username, password, email});
}

void VxAuthBridge::send(const AccountRequest& request) {
    // Returning before the encoding keeps an unwired request free of work and of warnings. A
    // caller that has to know beforehand can ask is_wired.
    if (!sender_) return;
    auto frame = encode_outbound_frame(request);
    // The result holds either an error text or a frame. The text is ruled out first, so that the
    // std::get below finds a frame.
    if (const std::string* error = std::get_if<std::string>(&frame)) {
        engine::push_warning(fmt::format("auth_bridge: serialize failed: {}", *error));
        return;
    }
    // The frame is moved into the channel and no copy is kept, so a refused request is not
    // retried. The closed sender stays stored, and later requests warn again until set_sender
    // replaces it.
    if (!sender_->send(std::move(std::get<FrameBuffer>(frame)))) {
        engine::push_warning("auth_bridge: channel closed, message dropped");
    }
}

void VxAuthBridge::set_sender(Sender<FrameBuffer> sender) {
    // An empty sender is stored as no sender at all, so the optional alone tells send and is_wired
    // whether the bridge is wired.
    if (sender) {
        sender_ = std::move(sender);
    } else {
        sender_.reset();
    }
}

void VxAuthBridge::_bind_methods(engine::ClassBuilder<VxAuthBridge>& c) {
    c.doc("Thin bridge node for account operations. Holds a cloned sender from VxNetworkSocket&#39;s auth "
          "channel.[br][br]GDScript calls typed methods here (login, save, squad ops, etc.) instead of "
          "manually constructing byte arrays.");
    // The braces name the parameters in the order of the C++ signature; a parameter added, removed
    // or moved there needs the same change here.
    c.method("change_password", &VxAuthBridge::change_password,
             {"username", "old_password", "new_password", "email"})
        .doc("Request a password change (requires the old password).");
    c.method("forgot_password", &VxAuthBridge::forgot_password, {"email"}).doc("Request a password reset email.");
    c.method("request_zone_list", &VxAuthBridge::request_zone_list)
        .doc("Request the list of available game zones from the auth server.");
    c.method("request_leaderboard", &VxAuthBridge::request_leaderboard, {"category"})
        .doc("Request leaderboard data for the given [code]category[/code] (e.g. "
             "[code]&quot;kills&quot;[/code]).");
    c.method("transfer_funds", &VxAuthBridge::transfer_funds, {"target_id", "amount"})
        .doc("Transfer [code]amount[/code] funds to another player.");
    c.method("add_bounty", &VxAuthBridge::add_bounty, {"target_id", "amount"})
        .doc("Place a bounty of [code]amount[/code] on another player.");
    c.method("request_zone_token", &VxAuthBridge::request_zone_token, {"zone_id"})
        .doc("Request a zone token for connecting to a zone server.");
    c.method("squad_create", &VxAuthBridge::squad_create, {"squad_name", "squad_password"})
        .doc("Create a new squad with the given name and password.");
    c.method("squad_join", &VxAuthBridge::squad_join, {"squad_name", "squad_password"})
        .doc("Join an existing squad by name and password.");
    c.method("squad_leave", &VxAuthBridge::squad_leave).doc("Leave the player&#39;s current squad.");
    c.method("squad_request_info", &VxAuthBridge::squad_request_info, {"squad_name"})
        .doc("Request info about a squad (members, stats).");
}

}  // namespace vx
