#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/ssl/context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <fmt/format.h>

#include "extension/net/transport/frame_format.hpp"
#include "servers/arrival_log.hpp"
#include "servers/event_text.hpp"
#include "servers/server_clock.hpp"
#include "servers/server_profile.hpp"
#include "servers/server_session.hpp"

namespace vx::servers {

// The transport side that the account and the zone server share: their
// listeners, their sessions by id, the recorder, and the scripting calls on
// single sessions. Every client frame is decoded as a Request and recorded,
// undecodable ones with their error, and decoded ones go to the server's
// on_request; replies go out as Response frames.
//
// Server state lives on the one server thread. The public calls may come
// from any thread: they are posted to it and return at once, in call order.
template <class Request, class Response>
class SessionHost : protected SessionListener {
public:
    using Log = ArrivalLog<Request>;

    SessionHost(asio::io_context& io, ServerProfile& profile, EventSink events, std::string label,
                std::deque<VersionMode> ServerProfile::*next_versions)
        : io_(io), profile_(profile), events_(std::move(events)), label_(std::move(label)),
          next_versions_(next_versions) {}

    SessionHost(const SessionHost&) = delete;
    SessionHost& operator=(const SessionHost&) = delete;

    const Log& log() const { return log_; }

    // Any replies, encoded one per frame, in one write.
    void send(SessionId id, std::vector<Response> messages) {
        post([this, id, messages = std::move(messages)] { send_now(id, messages); });
    }
    // Payloads framed as they are, in one write.
    void send_payloads(SessionId id, std::vector<std::vector<std::uint8_t>> payloads) {
        post([this, id, payloads = std::move(payloads)] {
            std::vector<std::uint8_t> bytes;
            for (const auto& payload : payloads) append_frame(bytes, payload);
            write_now(id, std::move(bytes));
        });
    }
    // Bytes exactly as given: a bare length header, half a frame, garbage.
    void send_raw(SessionId id, std::vector<std::uint8_t> bytes) {
        post([this, id, bytes = std::move(bytes)]() mutable { write_now(id, std::move(bytes)); });
    }
    void send_length_header(SessionId id, std::uint32_t length) {
        const auto header = encode_frame_header(length);
        send_raw(id, std::vector<std::uint8_t>(header.begin(), header.end()));
    }
    // Closes after everything queued before this call is written; after a
    // partial frame this is a close mid-frame.
    void close(SessionId id) {
        post([this, id] {
            if (auto* session = find(id)) session->close_after_writes(SessionEnd::kClosedByServer);
        });
    }
    void reset(SessionId id) {
        post([this, id] {
            if (auto* session = find(id)) session->reset();
        });
    }
    void stop_reading(SessionId id) {
        post([this, id] {
            if (auto* session = find(id)) session->stop_reading();
        });
    }
    // Sends the version reply of a session started with version_reply::Held.
    void release_version(SessionId id) {
        post([this, id] {
            if (auto* session = find(id)) session->release_version();
        });
    }

protected:
    // Opens a listener and starts accepting on it. Called before the server
    // thread runs.
    void listen(asio::ip::tcp::acceptor acceptor, asio::ssl::context* tls) {
        auto& stored = acceptors_.emplace_back(std::make_unique<asio::ip::tcp::acceptor>(std::move(acceptor)));
        asio::co_spawn(io_, accept_loop(*stored, tls), asio::detached);
    }

    // A request decoded from a client frame, on the server thread.
    virtual void on_request(SessionId id, const Request& request, std::uint64_t arrived_ms) = 0;
    // A session has ended; the server forgets what it kept for it.
    virtual void on_closed(SessionId id, SessionEnd end) = 0;

    void event(const std::string& line) const {
        if (events_) events_(line);
    }
    const std::string& label() const { return label_; }
    asio::io_context& io() { return io_; }
    ServerProfile& profile() { return profile_; }
    const ServerProfile& profile_const() const { return profile_; }
    Log& mutable_log() { return log_; }

    ServerSession* find(SessionId id) {
        auto it = sessions_.find(id);
        return it == sessions_.end() || it->second->ended() ? nullptr : it->second.get();
    }

    static void append_frame(std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> payload) {
        const auto header = encode_frame_header(static_cast<std::uint32_t>(payload.size()));
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.insert(bytes.end(), payload.begin(), payload.end());
    }

    void send_now(SessionId id, const std::vector<Response>& messages) {
        std::vector<std::uint8_t> bytes;
        for (const auto& message : messages) append_frame(bytes, message.serialize());
        write_now(id, std::move(bytes));
    }
    void write_now(SessionId id, std::vector<std::uint8_t> bytes) {
        if (auto* session = find(id)) session->send(std::move(bytes));
    }
    // Sends after the delay, unless the session has ended by then.
    void send_later(SessionId id, std::vector<Response> messages, std::chrono::milliseconds delay) {
        if (delay.count() <= 0) {
            send_now(id, messages);
            return;
        }
        const std::uint64_t key = ++last_timer_;
        auto& timer = timers_.emplace(key, asio::steady_timer(io_, delay)).first->second;
        timer.async_wait([this, id, key, messages = std::move(messages)](std::error_code error) {
            timers_.erase(key);
            if (!error) send_now(id, messages);
        });
    }

    // Ends every session and stops accepting; on the server thread.
    void shut_down() {
        for (auto& acceptor : acceptors_) {
            std::error_code ignored;
            acceptor->close(ignored);
        }
        for (auto& [key, timer] : timers_) timer.cancel();
        for (auto& [id, session] : sessions_) session->end(SessionEnd::kServerStopped);
    }

    template <class Fn>
    void post(Fn fn) {
        asio::post(io_, std::move(fn));
    }

private:
    asio::awaitable<void> accept_loop(asio::ip::tcp::acceptor& acceptor, asio::ssl::context* tls) {
        constexpr auto tuple = asio::experimental::as_tuple(asio::use_awaitable);
        asio::steady_timer backoff(io_);
        for (;;) {
            auto [error, socket] = co_await acceptor.async_accept(tuple);
            if (!acceptor.is_open()) co_return;
            if (error) {
                // Out of descriptors and the like: wait instead of spinning.
                backoff.expires_after(std::chrono::milliseconds(20));
                co_await backoff.async_wait(tuple);
                continue;
            }
            open_session(std::move(socket), tls);
        }
    }

    void open_session(asio::ip::tcp::socket socket, asio::ssl::context* tls) {
        const SessionId id = ++last_id_;
        std::error_code ignored;
        const auto peer = socket.remote_endpoint(ignored);
        VersionMode version = profile_.default_version;
        auto& next = profile_.*next_versions_;
        if (!next.empty()) {
            version = std::move(next.front());
            next.pop_front();
        }
        SessionRecord record;
        record.id = id;
        record.tls = tls != nullptr;
        record.peer_port = peer.port();
        record.opened = std::chrono::steady_clock::now();
        log_.open(record);
        event(fmt::format("{} #{} connected{}", label_, id, tls != nullptr ? " (TLS)" : ""));
        auto session = std::make_shared<ServerSession>(id, std::move(socket), tls, std::move(version),
                                                       profile_.write_queue_cap, static_cast<SessionListener&>(*this));
        sessions_.emplace(id, session);
        session->start();
    }

    void on_version(SessionId id, std::array<std::uint8_t, 2> bytes) override {
        log_.update(id, [&](SessionRecord& record) { record.client_version = bytes; });
    }
    void on_ready(SessionId id) override {
        log_.update(id, [](SessionRecord& record) { record.ready = true; });
    }
    void on_frame(SessionId id, FrameBuffer frame) override {
        Arrival<Request> arrival;
        arrival.session = id;
        arrival.at = std::chrono::steady_clock::now();
        arrival.server_ms = server_ms();
        arrival.bytes.assign(frame.bytes().begin(), frame.bytes().end());
        auto decoded = Request::deserialize(frame.bytes());
        if (decoded.ok()) {
            arrival.message = *decoded;
        } else {
            arrival.error = decoded.error();
            event(fmt::format("{} #{} sent an undecodable frame of {} bytes: {}", label_, id, frame.size(),
                              decoded.error()));
        }
        const std::uint64_t arrived_ms = arrival.server_ms;
        log_.add(std::move(arrival));
        if (decoded.ok()) on_request(id, *decoded, arrived_ms);
    }
    void on_end(SessionId id, SessionEnd end, const std::string& detail) override {
        log_.update(id, [&](SessionRecord& record) {
            record.end = end;
            record.end_detail = detail;
            record.ended = std::chrono::steady_clock::now();
        });
        event(detail.empty() ? fmt::format("{} #{} ended: {}", label_, id, session_end_text(end))
                             : fmt::format("{} #{} ended: {} ({})", label_, id, session_end_text(end), detail));
        on_closed(id, end);
        // Dropped later: the session may be inside one of its own calls.
        post([this, id] { sessions_.erase(id); });
    }

    asio::io_context& io_;
    ServerProfile& profile_;
    EventSink events_;
    std::string label_;
    std::deque<VersionMode> ServerProfile::*next_versions_;
    Log log_;
    std::vector<std::unique_ptr<asio::ip::tcp::acceptor>> acceptors_;
    std::map<SessionId, std::shared_ptr<ServerSession>> sessions_;
    std::map<std::uint64_t, asio::steady_timer> timers_;
    std::uint64_t last_timer_ = 0;
    SessionId last_id_ = 0;
};

}  // namespace vx::servers
