#pragma once

#include <cstdint>
#include <optional>

#include "core/protocol/account_request.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/scene/node.hpp"
#include "engine/variant/string.hpp"
#include "extension/net/transport/frame_buffer.hpp"
#include "extension/net/transport/sender.hpp"

namespace vx {

// The autoloaded "AuthBridge" node: a send-only bridge from scripts, the
// world and the menus to the account connection. Each typed request builds
// one AccountRequest, encodes it and queues it as one frame on the account
// connection's outbound channel. It holds no state but that channel's
// sender, which the socket replaces with every new account connection;
// replies come back through the socket, never here. Account requests are
// not counted in the traffic statistics.
class VxAuthBridge : public engine::Node {
    VX_CLASS(VxAuthBridge, engine::Node)

public:
    // Engine-visible requests, in registration order. Ints are the engine's
    // 64-bit ints; ids keep their 64 bits as unsigned values.
    void change_password(const engine::String& username, const engine::String& old_password,
                         const engine::String& new_password, const engine::String& email);
    void forgot_password(const engine::String& email);
    void request_zone_list();
    void request_leaderboard(const engine::String& category);
    void transfer_funds(std::int64_t target_id, std::int64_t amount);
    // The amount travels as a signed 32-bit number: its low 32 bits.
    void add_bounty(std::int64_t target_id, std::int64_t amount);
    void request_zone_token(std::int64_t zone_id);
    void squad_create(const engine::String& squad_name, const engine::String& squad_password);
    void squad_join(const engine::String& squad_name, const engine::String& squad_password);
    void squad_leave();
    void squad_request_info(const engine::String& squad_name);

    // Code-facing requests of the world and the main menu.
    void login(const engine::String& username, const engine::String& password);
    void signup(const engine::String& username, const engine::String& password,
                const engine::String& email);

    // Encodes and queues one request. Unwired: nothing at all. A request
    // that does not encode, or does not fit in a frame, and a closed
    // channel each drop the request with a warning.
    void send(const AccountRequest& request);
    // Replaces the sender (an empty one unwires the bridge); the previous
    // sender is dropped, which lets its connection end.
    void set_sender(Sender<FrameBuffer> sender);
    bool is_wired() const { return sender_.has_value(); }

    static void _bind_methods(engine::ClassBuilder<VxAuthBridge>& c);

private:
    std::optional<Sender<FrameBuffer>> sender_;
};

}  // namespace vx
