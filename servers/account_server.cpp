/*
 * Answers account requests from in-memory tables. A request meets the profile's silent switch
 * first, then a scripted handler for its tag, then the built-in behaviour, and stops at the first
 * that takes it. A log-in ties the session id to an account key, which zone token requests and
 * handler contexts look up until the session closes. The store, token table and registry are held
 * by reference and must outlive the server.
 */
#include "servers/account_server.hpp"

#include <type_traits>

#include "servers/new_account.hpp"
#include "servers/port_binding.hpp"

namespace vx::servers {
namespace {

// Gathers the call operators of several lambdas into one object, so that std::visit picks the
// branch by overload resolution.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Lets Overloaded{...} deduce its bases from the lambdas, whose types have no names to write out.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

using Rq = AccountRequest;
using Rs = AccountResponse;

}  // namespace

AccountServer::AccountServer(asio::io_context& io, ServerProfile& profile, EventSink events, AccountStore& store,
                             ZoneTokenTable& tokens, const DefRegistry& registry, std::uint16_t zone_port)
    : SessionHost(io, profile, std::move(events), "account", &ServerProfile::next_account_versions),
      store_(store),
      tokens_(tokens),
      registry_(registry),
      zone_port_(zone_port) {}

void AccountServer::open(std::uint16_t port, asio::ssl::context* tls, std::uint16_t tls_port) {
    // Parity is asked for only when the port is 0 and the choice is left open; a port named by the
    // caller is taken odd or even.
    auto plain = listen_on_loopback(io(), port, port == 0 ? PortParity::kOdd : PortParity::kAny);
    // Read back from the socket, because a request for port 0 learns its number only once bound,
    // and before the acceptor is moved away below.
    port_ = plain.local_endpoint().port();
    if (tls != nullptr) {
        // Both ports are bound before either acceptor goes to listen, so a throw here leaves no
        // listener started.
        auto secure = listen_on_loopback(io(), tls_port, tls_port == 0 ? PortParity::kEven : PortParity::kAny);
        tls_port_ = secure.local_endpoint().port();
        listen(std::move(secure), tls);
    }
    listen(std::move(plain), nullptr);
}

void AccountServer::on_request(SessionId id, const AccountRequest& request, std::uint64_t arrived_ms) {
    // A server that takes every request and never answers: the client's
    // connection stays open with nothing coming back.
    if (profile().account_silent) {
        event(fmt::format("account #{} {}: held unanswered", id, request.name()));
        return;
    }
    auto& handlers = profile().account_handlers;
    // Handlers are keyed by the variant index of the request. An entry holding an empty function
    // counts as no handler.
    if (auto it = handlers.find(request.value.index()); it != handlers.end() && it->second) {
        RequestContext context;
        context.session = id;
        context.server_ms = arrived_ms;
        // Without a log-in that still resolves to an account, the player id stays unset and the
        // name empty.
        if (auto login = logged_in_.find(id); login != logged_in_.end()) {
            if (const auto* account = store_.find_key(login->second)) {
                context.player_id = account->player_id;
                context.account_name = account->name;
            }
        }
        auto answer = it->second(context, request);
        switch (answer.action) {
            case HandlerReply<AccountResponse>::Action::kAnswer:
                // A scripted answer uses its own delay, not the account reply delay that reply
                // applies.
                send_later(id, std::move(answer.messages), answer.delay);
                return;
            case HandlerReply<AccountResponse>::Action::kIgnore:
                return;
            // Leaves the switch and reaches builtin below, just as if no handler were set.
            case HandlerReply<AccountResponse>::Action::kBuiltin:
                break;
        }
    }
    builtin(id, request, arrived_ms);
}

PlayerAccount AccountServer::new_account(const std::string& email) const {
    return new_player_account(profile_const(), registry_, email);
}

// The branches answer through reply, so the profile's account reply delay covers them. A request
// type with its own branch prefers it over the generic lambda at the end, which takes the rest.
void AccountServer::builtin(SessionId id, const AccountRequest& request, std::uint64_t arrived_ms) {
    std::visit(
        Overloaded{
            [&](const Rq::Signup& signup) {
                // The new account is built before the store checks the name; when the name is
                // taken, create returns null and the stored account stays as it was.
                if (store_.create(signup.username, signup.password, new_account(signup.email)) != nullptr) {
                    event(fmt::format("account #{} signed up {}", id, quoted_name(signup.username)));
                    reply(id, Rs::AccountCreated{});
                } else {
                    event(fmt::format("account #{} sign-up of {}: name exists", id, quoted_name(signup.username)));
                    reply(id, Rs::NameExists{});
                }
            },
            [&](const Rq::Login& login) {
                // Tested before the store is consulted, so a correct password is refused too. An
                // earlier log-in of this session stays in force.
                if (profile().login_failure) {
                    event(fmt::format("account #{} log-in of {} refused by the profile", id,
                                      quoted_name(login.username)));
                    reply(id, Rs::LoginFailed{*profile().login_failure});
                    return;
                }
                const StoredAccount* account = store_.find(login.username);
                // An unknown name and a wrong password share one answer.
                if (account == nullptr || account->password != login.password) {
                    event(fmt::format("account #{} log-in of {} failed", id, quoted_name(login.username)));
                    reply(id, Rs::LoginFailed{"invalid user name or password"});
                    return;
                }
                // The key is kept rather than a pointer, and a second log-in on the same session
                // replaces the first.
                logged_in_[id] = AccountStore::key_of(login.username);
                // Goes through the log's lock and wakes its waiters, so a test thread can wait for
                // the player id to appear.
                mutable_log().update(id, [&](SessionRecord& record) { record.player_id = account->player_id; });
                event(fmt::format("account #{} logged in {} as player {}", id, quoted_name(account->name),
                                  account->player_id));
                reply(id, Rs::LoginOk{account->player_id, account->account, arrived_ms});
            },
            [&](const Rq::RequestZoneList&) {
                Rs::ZoneList list;
                ZoneEntry zone;
                zone.zone_id = profile().zone_id;
                zone.name = profile().zone_name;
                zone.description = "Loopback test zone";
                zone.host = "127.0.0.1";
                zone.port = zone_port_;
                zone.category = "test";
                zone.max_players = 100;
                zone.online = true;
                list.zones.push_back(std::move(zone));
                reply(id, std::move(list));
            },
            [&](const Rq::RequestZoneToken& request) {
                // Counted before the checks, so refused requests count as well, while those a
                // handler answered or ignored never get here. With deny_zone_token_on at 2, the
                // first request is checked normally, the second is denied and the third is checked
                // normally again; 0 turns this off.
                ++zone_token_requests_;
                if (profile().deny_zone_token_on != 0 && zone_token_requests_ == profile().deny_zone_token_on) {
                    event(fmt::format("account #{} zone token request {} denied by the profile", id,
                                      zone_token_requests_));
                    reply(id, Rs::ZoneTokenDenied{"zone token denied"});
                    return;
                }
                auto login = logged_in_.find(id);
                if (login == logged_in_.end()) {
                    event(fmt::format("account #{} zone token denied: not logged in", id));
                    reply(id, Rs::ZoneTokenDenied{"not logged in"});
                    return;
                }
                if (request.zone_id != profile().zone_id) {
                    event(fmt::format("account #{} zone token denied: unknown zone {}", id, request.zone_id));
                    reply(id, Rs::ZoneTokenDenied{"unknown zone"});
                    return;
                }
                event(fmt::format("account #{} zone token issued for zone {}", id, request.zone_id));
                // The token is issued for the account key stored at log-in, and the event above
                // names the zone but not the token.
                reply(id, Rs::ZoneToken{tokens_.issue(login->second, request.zone_id), request.zone_id});
            },
            [&](const Rq::ChangePassword& change) {
                StoredAccount* account = store_.find(change.username);
                if (account == nullptr || account->password != change.old_password) {
                    reply(id, Rs::PasswordChangeFailed{});
                    return;
                }
                // Sessions already logged in keep their entry, since it holds the account key and
                // no password.
                account->password = change.new_password;
                event(fmt::format("account #{} password changed for {}", id, quoted_name(account->name)));
                reply(id, Rs::PasswordChanged{});
            },
            [&](const Rq::ForgotPassword&) { reply(id, Rs::ForgotPasswordSent{1}); },
            [&](const auto& other) {
                // Recorded already; answered only when a handler is scripted.
                event(fmt::format("account #{} {}: not answered", id, AccountRequest(other).name()));
            },
        },
        request.value);
}

// Drops the log-in with the session, so the map does not grow with closed sessions. Erasing an id
// that never logged in does nothing.
void AccountServer::on_closed(SessionId id, SessionEnd) { logged_in_.erase(id); }

}  // namespace vx::servers
