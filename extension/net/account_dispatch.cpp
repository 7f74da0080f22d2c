// VxNetworkSocket: what each reply of the account server does to the world.
// The world is borrowed for the one action of a reply and released before
// the next; without a live world the reply's data are dropped (the log-in
// failure is still printed). Replies this client does not act on become a
// debug event.

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "engine/object/borrow_guard.hpp"
#include "engine/output/output_sink.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/net/transport/debug_log.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

using Response = AccountResponse;

// The debug form of an unhandled reply. A zone token is a credential: only
// its length is written, whatever the subscriber.
std::string unhandled_text(const Response& response) {
    if (const auto* invalid = std::get_if<Response::ZoneTokenInvalid>(&response.value)) {
        return fmt::format("ZoneTokenInvalid {{ zone_token: <{} bytes> }}", invalid->zone_token.size());
    }
    return response.to_text();
}

// Runs `action` on the world under a borrow for writing, when there is one.
template <class Action>
void with_world(const engine::Handle<VxWorld>& handle, Action&& action) {
    if (VxWorld* world = handle.get()) {
        auto borrowed = engine::borrow_mut(*world);
        action(*borrowed);
    }
}

}  // namespace

void VxNetworkSocket::dispatch_account_response(const engine::Handle<VxWorld>& world, AccountResponse&& response) {
    std::visit(
        [&](auto&& reply) {
            using T = std::decay_t<decltype(reply)>;
            if constexpr (std::is_same_v<T, Response::LoginOk>) {
                with_world(world, [&](VxWorld& w) { w.apply_login(reply.player_id, reply.account, reply.session_timestamp); });
            } else if constexpr (std::is_same_v<T, Response::LoginFailed>) {
                engine::push_warning(fmt::format("login failed: {}", reply.reason));
                with_world(world, [&](VxWorld& w) {
                    w.set_pending_hangar_result(HangarResult::LoginFailed{std::move(reply.reason)});
                });
            } else if constexpr (std::is_same_v<T, Response::AccountCreated> ||
                                 std::is_same_v<T, Response::NameExists>) {
                // Both answers to the automatic sign-up lead to the same log-in.
                with_world(world, [](VxWorld& w) { w.login_after_register(); });
            } else if constexpr (std::is_same_v<T, Response::PasswordChanged>) {
                with_world(world, [](VxWorld& w) { w.set_pending_hangar_result(HangarResult::PasswordChanged{}); });
            } else if constexpr (std::is_same_v<T, Response::PasswordChangeFailed>) {
                with_world(world,
                           [](VxWorld& w) { w.set_pending_hangar_result(HangarResult::PasswordChangeFailed{}); });
            } else if constexpr (std::is_same_v<T, Response::Banned>) {
                with_world(world, [&](VxWorld& w) {
                    w.set_pending_hangar_result(HangarResult::Banned{std::move(reply.duration)});
                });
            } else if constexpr (std::is_same_v<T, Response::ZoneList>) {
                with_world(world, [&](VxWorld& w) { w.zone_list = std::move(reply.zones); });
            } else if constexpr (std::is_same_v<T, Response::ZoneToken>) {
                with_world(world, [&](VxWorld& w) { w.on_zone_token(std::move(reply.token), reply.zone_id); });
            } else if constexpr (std::is_same_v<T, Response::ZoneTokenDenied>) {
                with_world(world, [&](VxWorld& w) {
                    w.set_pending_hangar_result(HangarResult::ZoneJoinDenied{std::move(reply.reason)});
                });
            } else {
                if (debug_events_enabled()) {
                    emit_debug(DebugLevel::kDebug, "unhandled AccountResponse: " + unhandled_text(response));
                }
            }
        },
        std::move(response.value));
}

}  // namespace vx
