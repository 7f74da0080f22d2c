#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>
#include <asio/steady_timer.hpp>

#include "extension/net/transport/frame_buffer.hpp"
#include "servers/session_id.hpp"
#include "servers/session_record.hpp"
#include "servers/version_mode.hpp"

namespace vx::servers {

// What a session reports to its server, on the server thread.
class SessionListener {
public:
    virtual ~SessionListener() = default;
    virtual void on_version(SessionId id, std::array<std::uint8_t, 2> bytes) = 0;
    // The version reply is queued; frames follow.
    virtual void on_ready(SessionId id) = 0;
    virtual void on_frame(SessionId id, FrameBuffer frame) = 0;
    // Once per session, whatever ended it.
    virtual void on_end(SessionId id, SessionEnd end, const std::string& detail) = 0;
};

// One accepted connection of a loopback server, plain or TLS: it runs the
// server side of the handshake and the version exchange, then reads frames
// through the frame codec and hands each to the listener, and writes
// whatever it is given, in order, from a queue of its own. Everything runs
// on the server thread; a client that never reads only fills its own queue,
// which is capped.
class ServerSession : public std::enable_shared_from_this<ServerSession> {
public:
    ServerSession(SessionId id, asio::ip::tcp::socket socket, asio::ssl::context* tls, VersionMode version,
                  std::size_t write_cap, SessionListener& listener);

    SessionId id() const { return id_; }
    bool ended() const { return ended_; }

    void start();

    // Queues bytes exactly as given (frames are encoded by the caller).
    void send(std::vector<std::uint8_t> bytes);
    // Closes once everything queued so far is written: the client reads it
    // all, then the end of stream.
    void close_after_writes(SessionEnd reason);
    // Drops the connection with a reset, at once.
    void reset();
    // Stops reading frames; the client's bytes stay in the socket.
    void stop_reading() { reading_stopped_ = true; }
    // Sends the held version reply, or lets it go as soon as the request
    // arrives when that has not happened yet.
    void release_version();
    // Ends the session at once with this reason.
    void end(SessionEnd reason, std::string detail = {});

private:
    using IoResult = std::tuple<std::error_code, std::size_t>;

    asio::awaitable<void> run();
    asio::awaitable<void> write_queued();
    asio::awaitable<IoResult> read_some(std::uint8_t* data, std::size_t size);
    asio::awaitable<IoResult> read_exactly(std::uint8_t* data, std::size_t size);
    asio::awaitable<IoResult> write_all(const std::uint8_t* data, std::size_t size);
    asio::ip::tcp::socket& socket();
    void send_version_reply();
    void finish_close();
    void close_socket();

    SessionId id_;
    std::optional<asio::ip::tcp::socket> plain_;
    std::optional<asio::ssl::stream<asio::ip::tcp::socket>> tls_;
    VersionMode version_;
    std::size_t write_cap_;
    SessionListener& listener_;

    std::deque<std::vector<std::uint8_t>> queue_;
    std::size_t queued_bytes_ = 0;
    bool writing_ = false;
    std::optional<SessionEnd> close_when_written_;
    bool version_held_ = false;
    bool version_released_ = false;
    bool reading_stopped_ = false;
    bool ended_ = false;
    // Never expires: the reader waits on it while the version is held or
    // reading is stopped, and is woken by cancelling it.
    asio::steady_timer wake_;
    // Drops the socket of a closing session that the client keeps open.
    asio::steady_timer linger_;
};

}  // namespace vx::servers
