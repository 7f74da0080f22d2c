/*
 * Takes a connection from TCP connect through the version exchange into the frame loop and reports
 * the outcome as status events. Both tasks build a TaskTag, open the socket with open_tcp and
 * finish in run_connected; the account task can put a TLS handshake in between. A step that
 * returns an error before the loop is logged, sends one failure event and ends the task. The
 * helpers borrow the channels and counters by reference from the task's own coroutine frame, which
 * outlives them because it awaits each one.
 */
#include "extension/net/transport/connection_tasks.hpp"

#include <optional>
#include <system_error>
#include <variant>

#include <fmt/format.h>

#include "extension/net/transport/debug_log.hpp"
#include "extension/net/transport/frame_io.hpp"
#include "extension/net/transport/tcp_connect.hpp"
#include "extension/net/transport/tls_client.hpp"
#include "extension/net/transport/version_exchange.hpp"

namespace vx {
namespace {

// The texts and events that tell the two tasks apart.
struct TaskKind {
    // A fmt pattern with one placeholder for the error: kAuth with the error "refused" gives "auth
    // connect failed: refused". It is used for the debug event only; the status event carries
    // failure_text() instead.
    const char* connect_failed;
    const char* version_failed;
    SocketStatus failed(std::string text) const {
        return auth ? SocketStatus{SocketStatus::AuthFailed{std::move(text)}}
                    : SocketStatus{SocketStatus::GameFailed{std::move(text)}};
    }
    SocketStatus connected() const {
        return auth ? SocketStatus{SocketStatus::AuthConnected{}} : SocketStatus{SocketStatus::GameConnected{}};
    }
    SocketStatus disconnected() const {
        return auth ? SocketStatus{SocketStatus::AuthDisconnected{}} : SocketStatus{SocketStatus::GameDisconnected{}};
    }
    bool auth;
};

// One task's identity on the status channel: its kind and its generation.
struct TaskTag {
    // A reference is enough because the tasks bind it to kAuth or kGame, which live as long as the
    // program.
    const TaskKind& kind;
    std::uint64_t generation;
    // Works on its own copy of the event and overwrites the generation. failed(), connected() and
    // disconnected() all pass through here, so none of them returns an event without the task's
    // generation.
    SocketStatus stamped(SocketStatus event) const {
        event.generation = generation;
        return event;
    }
    SocketStatus failed(std::string text) const { return stamped(kind.failed(std::move(text))); }
    SocketStatus connected() const { return stamped(kind.connected()); }
    SocketStatus disconnected() const { return stamped(kind.disconnected()); }
};

constexpr TaskKind kAuth{"auth connect failed: {}", "auth version handshake failed: {}", true};
constexpr TaskKind kGame{"game connect failed: {}", "game version handshake failed: {}", false};

// A closed status channel (the socket node is gone) drops the event; the
// task carries on regardless.
void report(const Sender<SocketStatus>& status, SocketStatus event) { (void)status.send(std::move(event)); }

// From the version exchange on, the steps are the same for every stream.
template <class Stream>
asio::awaitable<void> run_connected(const TaskTag& task, const std::string& addr, const char* connected_text,
                                    Stream stream, Sender<SocketStatus>& status, Receiver<FrameBuffer>& outbound,
                                    Sender<FrameBuffer>& inbound, WireStats& stats) {
    if (std::optional<std::string> error = co_await exchange_protocol_version(stream)) {
        // The pattern is picked at run time, so fmt::runtime is needed to pass it without a
        // compile-time format check.
        emit_debug(DebugLevel::kError, fmt::format(fmt::runtime(task.kind.version_failed), *error),
                   {{"addr", addr}});
        report(status, task.failed(failure_text(addr, *error)));
        co_return;
    }
    emit_debug(DebugLevel::kInfo, connected_text, {{"addr", addr}});
    // Sent before the loop starts, so the connected event is queued before the loop can deliver a
    // frame to `inbound`.
    report(status, task.connected());
    // The stream is moved in, so the frame loop owns the socket from here on; its normal return,
    // whichever side ended it, leads to the disconnected event.
    co_await run_frame_io(std::move(stream), outbound, inbound, stats);
    report(status, task.disconnected());
}

// An empty result means the failure is already logged and reported, so the caller only has to end.
asio::awaitable<std::optional<asio::ip::tcp::socket>> open_tcp(const TaskTag& task, const std::string& addr,
                                                               Sender<SocketStatus>& status) {
    auto connected = co_await connect_tcp(addr);
    if (auto* error = std::get_if<TransportError>(&connected)) {
        emit_debug(DebugLevel::kError, fmt::format(fmt::runtime(task.kind.connect_failed), error->text),
                   {{"addr", addr}});
        report(status, task.failed(failure_text(addr, error->text)));
        co_return std::nullopt;
    }
    co_return std::move(std::get<asio::ip::tcp::socket>(connected));
}

}  // namespace

asio::awaitable<void> run_auth_connection(std::string addr, std::string host, bool use_tls,
                                          Sender<SocketStatus> status, Receiver<FrameBuffer> outbound,
                                          Sender<FrameBuffer> inbound, std::shared_ptr<WireStats> stats) {
    // Not a coroutine itself: it moves everything into the longer overload and hands back that
    // awaitable, with generation 0 and a null `trust` that is replaced by the built-in anchors
    // there.
    return run_auth_connection(std::move(addr), std::move(host), use_tls, std::move(status), std::move(outbound),
                               std::move(inbound), std::move(stats), nullptr);
}

asio::awaitable<void> run_auth_connection(std::string addr, std::string host, bool use_tls,
                                          Sender<SocketStatus> status, Receiver<FrameBuffer> outbound,
                                          Sender<FrameBuffer> inbound, std::shared_ptr<WireStats> stats,
                                          std::shared_ptr<const TrustAnchors> trust, std::uint64_t generation) {
    // The frame loop takes the counters by reference, so a null pointer is replaced by a set of
    // the task's own.
    if (!stats) stats = std::make_shared<WireStats>();
    const TaskTag task{kAuth, generation};
    emit_debug(DebugLevel::kInfo, "connecting to auth server", {{"addr", addr}, {"use_tls", use_tls ? "true" : "false"}});
    std::optional<asio::ip::tcp::socket> socket = co_await open_tcp(task, addr, status);
    if (!socket) co_return;

    if (!use_tls) {
        co_await run_connected(task, addr, "auth connected (plaintext)", std::move(*socket), status, outbound,
                               inbound, *stats);
        co_return;
    }

    std::optional<std::string> tls_error;
    // Kept in this coroutine frame, so the context outlives both the handshake and the
    // run_connected call that uses the TLS stream.
    std::optional<asio::ssl::context> context;
    std::optional<TlsStream> stream;
    // A thrown standard exception and an error returned by the handshake both land in tls_error,
    // so a single block below logs and reports either.
    try {
        if (!trust) trust = TrustAnchors::builtin();
        context.emplace(make_tls_client_context(*trust));
        auto handshake = co_await tls_handshake(std::move(*socket), host, *context);
        if (auto* error = std::get_if<TransportError>(&handshake)) {
            tls_error = std::move(error->text);
        } else {
            stream.emplace(std::move(std::get<TlsStream>(handshake)));
        }
    } catch (const std::exception& e) {
        tls_error = e.what();
    }
    if (tls_error) {
        emit_debug(DebugLevel::kError, fmt::format("auth TLS handshake failed: {}", *tls_error), {{"addr", addr}});
        report(status, task.failed(failure_text(addr, *tls_error)));
        co_return;
    }
    // With tls_error empty, the handshake branch has filled `stream`, so it can be dereferenced.
    co_await run_connected(task, addr, "auth connected (TLS)", std::move(*stream), status, outbound, inbound,
                           *stats);
}

asio::awaitable<void> run_game_connection(std::string addr, Sender<SocketStatus> status,
                                          Receiver<FrameBuffer> outbound, Sender<FrameBuffer> inbound,
                                          std::shared_ptr<WireStats> stats, std::uint64_t generation) {
    if (!stats) stats = std::make_shared<WireStats>();
    const TaskTag task{kGame, generation};
    emit_debug(DebugLevel::kInfo, "connecting to zone server", {{"addr", addr}});
    std::optional<asio::ip::tcp::socket> socket = co_await open_tcp(task, addr, status);
    if (!socket) co_return;
    co_await run_connected(task, addr, "game connected", std::move(*socket), status, outbound, inbound, *stats);
}

}  // namespace vx
