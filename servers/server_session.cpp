/*
 * Drives one accepted connection with two coroutines, a reader started by start() and a writer
 * that send() spawns when none is running. The reader does the TLS handshake, takes the two
 * version bytes, queues the configured reply, then turns input into frames for the listener. Both
 * coroutines share flags that other calls may change while they are suspended, so they check
 * ended_ again after each socket operation. An orderly close goes through finish_close and keeps
 * draining input, while end() closes the socket at once; either one sets ended_ and reports on_end
 * a single time.
 */
#include "servers/server_session.hpp"

#include <chrono>
#include <utility>

#include <asio/buffer.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/read.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <fmt/format.h>

#include "extension/net/transport/frame_decoder.hpp"
#include "extension/net/transport/frame_format.hpp"
#include "extension/net/transport/transport_error.hpp"

namespace vx::servers {
namespace {

// Returns errors as tuple values instead of throwing them, so each co_await can branch on the
// outcome.
constexpr auto kTuple = asio::experimental::as_tuple(asio::use_awaitable);
// How long a closing session waits for the client's end of stream before it
// drops the socket. Closing a socket with unread input sends a reset, which
// could overtake the last bytes; draining first gives the client a clean end.
constexpr auto kCloseLinger = std::chrono::seconds(2);

}  // namespace

// A non-null tls selects the encrypted stream, so exactly one of tls_ and plain_ holds the socket
// afterwards. The listener is kept by reference and must outlive the session.
ServerSession::ServerSession(SessionId id, asio::ip::tcp::socket socket, asio::ssl::context* tls,
                             VersionMode version, std::size_t write_cap, SessionListener& listener)
    : id_(id),
      version_(std::move(version)),
      write_cap_(write_cap),
      listener_(listener),
      wake_(socket.get_executor()),
      linger_(socket.get_executor()) {
    // A timer with no expiry set counts as already expired, which would turn the wait loops in
    // run() into busy loops.
    wake_.expires_at(asio::steady_timer::time_point::max());
    if (tls != nullptr) {
        tls_.emplace(std::move(socket), *tls);
    } else {
        plain_.emplace(std::move(socket));
    }
}

// Gives the TCP socket beneath either kind of stream, so closing, shutdown and socket options act
// on the connection itself.
asio::ip::tcp::socket& ServerSession::socket() { return tls_ ? tls_->next_layer() : *plain_; }

// Needs the session to be owned by a shared_ptr already, and must be called once, since a second
// call would add a competing reader.
void ServerSession::start() {
    asio::co_spawn(socket().get_executor(), [self = shared_from_this()] { return self->run(); }, asio::detached);
}

asio::awaitable<ServerSession::IoResult> ServerSession::read_some(std::uint8_t* data, std::size_t size) {
    if (tls_) co_return co_await tls_->async_read_some(asio::buffer(data, size), kTuple);
    co_return co_await plain_->async_read_some(asio::buffer(data, size), kTuple);
}

// Completes with an error if the stream ends before size bytes have arrived, unlike read_some,
// which returns as soon as some are there.
asio::awaitable<ServerSession::IoResult> ServerSession::read_exactly(std::uint8_t* data, std::size_t size) {
    if (tls_) co_return co_await asio::async_read(*tls_, asio::buffer(data, size), kTuple);
    co_return co_await asio::async_read(*plain_, asio::buffer(data, size), kTuple);
}

// May take several partial writes, so two calls must not overlap or their bytes would mix;
// writing_ ensures that.
asio::awaitable<ServerSession::IoResult> ServerSession::write_all(const std::uint8_t* data, std::size_t size) {
    if (tls_) co_return co_await asio::async_write(*tls_, asio::buffer(data, size), kTuple);
    co_return co_await asio::async_write(*plain_, asio::buffer(data, size), kTuple);
}

asio::awaitable<void> ServerSession::run() {
    // Keeps the session alive across suspensions, even after its owner drops it following on_end.
    auto self = shared_from_this();
    if (tls_) {
        auto [error] = co_await tls_->async_handshake(asio::ssl::stream_base::server, kTuple);
        if (ended_) co_return;
        if (error) {
            end(SessionEnd::kTlsFailed, error.message());
            co_return;
        }
    }

    std::array<std::uint8_t, 2> version{};
    {
        auto [error, count] = co_await read_exactly(version.data(), version.size());
        if (ended_) co_return;
        if (error) {
            // One byte followed by end of stream also lands here as kNoVersion, because
            // read_exactly needs both.
            end(is_end_of_stream(error) ? SessionEnd::kNoVersion : SessionEnd::kReadError, error.message());
            co_return;
        }
    }
    // Reported before the check, so a rejected version is seen by the listener too.
    listener_.on_version(id_, version);
    if (version != std::array<std::uint8_t, 2>{0, 1}) {
        end(SessionEnd::kBadVersion, fmt::format("{:02x} {:02x}", version[0], version[1]));
        co_return;
    }
    send_version_reply();
    while (version_held_ && !ended_) co_await wake_.async_wait(kTuple);
    // A one-byte reply has already set close_when_written_, so such a session never reports ready.
    if (!ended_ && !close_when_written_) listener_.on_ready(id_);

    FrameDecoder decoder;
    std::vector<std::uint8_t> discard;
    for (;;) {
        if (ended_) {
            // Closing: read and drop whatever the client still sends until
            // it ends its side or the linger runs out.
            discard.resize(kFrameBufferStartSize);
            // After end() the socket is already closed and this read fails at once; after
            // finish_close it is still open for input.
            auto [error, count] = co_await read_some(discard.data(), discard.size());
            if (error) {
                close_socket();
                co_return;
            }
            continue;
        }
        // One read can bring several frames: with two and a half buffered, two are delivered and
        // the half waits for more input. If a callback ends the session midway, the remaining
        // frames are decoded but dropped.
        for (;;) {
            DecodedFrame decoded = decoder.next();
            if (auto* frame = std::get_if<FrameBuffer>(&decoded)) {
                if (!ended_) listener_.on_frame(id_, std::move(*frame));
                continue;
            }
            if (auto* too_big = std::get_if<FrameTooBig>(&decoded)) {
                if (!ended_) end(SessionEnd::kFrameTooBig, fmt::format("{}: {}", kFrameTooBigText, too_big->length));
                co_return;
            }
            break;
        }
        if (ended_) continue;
        while (reading_stopped_ && !ended_) co_await wake_.async_wait(kTuple);
        if (ended_) continue;

        const std::span<std::uint8_t> room = decoder.prepare();
        auto [error, count] = co_await read_some(room.data(), room.size());
        // The session ended during the read, so the bytes are not committed and no second end is
        // reported.
        if (ended_) {
            if (error) {
                close_socket();
                co_return;
            }
            continue;
        }
        if (error) {
            if (!is_end_of_stream(error)) {
                // For example, a header announcing 10 bytes followed by 4 and a close is
                // kClosedMidFrame, while a close right after a whole frame is kClientClosed.
                end(SessionEnd::kReadError, error.message());
            } else if (decoder.mid_frame()) {
                end(SessionEnd::kClosedMidFrame, kBytesRemainingText);
            } else {
                end(SessionEnd::kClientClosed);
            }
            co_return;
        }
        decoder.commit(count);
    }
}

void ServerSession::send_version_reply() {
    std::visit(
        [this](const auto& mode) {
            using Mode = std::decay_t<decltype(mode)>;
            if constexpr (std::is_same_v<Mode, version_reply::Normal>) {
                send({0, 1});
            } else if constexpr (std::is_same_v<Mode, version_reply::Bytes>) {
                send({mode.major, mode.minor});
            } else if constexpr (std::is_same_v<Mode, version_reply::OneByte>) {
                send({0});
                close_after_writes(SessionEnd::kClosedByServer);
            } else if constexpr (std::is_same_v<Mode, version_reply::Silent>) {
                // Nothing: the client waits for a reply that never comes.
            } else if constexpr (std::is_same_v<Mode, version_reply::Held>) {
                // Released before the request came: the reply goes at once.
                if (version_released_) {
                    send({0, 1});
                } else {
                    version_held_ = true;
                }
            } else if constexpr (std::is_same_v<Mode, version_reply::WithFrame>) {
                // Reply and frame share one queue entry, so they go out in a single write with
                // nothing between them.
                std::vector<std::uint8_t> bytes{0, 1};
                const auto header = encode_frame_header(static_cast<std::uint32_t>(mode.payload.size()));
                bytes.insert(bytes.end(), header.begin(), header.end());
                bytes.insert(bytes.end(), mode.payload.begin(), mode.payload.end());
                send(std::move(bytes));
            }
        },
        version_);
}

void ServerSession::release_version() {
    if (ended_) return;
    // A test may release the reply as soon as the connection is accepted,
    // before the client's version request has been read; the release then
    // waits for the request instead of being lost.
    version_released_ = true;
    if (!version_held_) return;
    // Cleared before the wake-up, because the reader checks this flag again and would otherwise go
    // back to waiting.
    version_held_ = false;
    send({0, 1});
    wake_.cancel();
}

void ServerSession::send(std::vector<std::uint8_t> bytes) {
    if (ended_ || close_when_written_ || bytes.empty()) return;
    // queued_bytes_ still includes the chunk being written. With a cap of 100 and 90 unsent, 10
    // more fit, but 20 more make 110 and end the session.
    if (queued_bytes_ + bytes.size() > write_cap_) {
        end(SessionEnd::kWriteQueueFull,
            fmt::format("{} bytes unsent, cap {}", queued_bytes_ + bytes.size(), write_cap_));
        return;
    }
    queued_bytes_ += bytes.size();
    queue_.push_back(std::move(bytes));
    if (!writing_) {
        // Set before the coroutine first runs, so another send() in the meantime only queues and
        // does not start a second writer.
        writing_ = true;
        asio::co_spawn(socket().get_executor(), [self = shared_from_this()] { return self->write_queued(); },
                       asio::detached);
    }
}

asio::awaitable<void> ServerSession::write_queued() {
    auto self = shared_from_this();
    while (!queue_.empty() && !ended_) {
        // Moved into the coroutine so the buffer stays valid until the write completes.
        std::vector<std::uint8_t> chunk = std::move(queue_.front());
        queue_.pop_front();
        auto [error, written] = co_await write_all(chunk.data(), chunk.size());
        queued_bytes_ -= chunk.size();
        if (ended_) break;
        if (error) {
            end(SessionEnd::kWriteFailed, error.message());
            break;
        }
    }
    // No suspension lies between finding the queue empty and this line, so a send() cannot slip in
    // and leave bytes without a writer.
    writing_ = false;
    if (!ended_ && close_when_written_ && queue_.empty()) finish_close();
}

void ServerSession::close_after_writes(SessionEnd reason) {
    if (ended_ || close_when_written_) return;
    close_when_written_ = reason;
    // An empty queue is not enough, as the last chunk may still be in flight; in that case
    // write_queued finishes the close.
    if (!writing_ && queue_.empty()) finish_close();
}

void ServerSession::finish_close() {
    ended_ = true;
    std::error_code ignored;
    // Ends only the sending direction, so the client can read to the end while run() drains its
    // input.
    socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    wake_.cancel();
    linger_.expires_after(kCloseLinger);
    linger_.async_wait([self = shared_from_this()](std::error_code) { self->close_socket(); });
    listener_.on_end(id_, *close_when_written_, {});
}

void ServerSession::reset() {
    if (ended_) return;
    std::error_code ignored;
    // A zero linger makes the close inside end() send a reset, so it must be set first.
    socket().set_option(asio::socket_base::linger(true, 0), ignored);
    end(SessionEnd::kReset);
}

void ServerSession::end(SessionEnd reason, std::string detail) {
    if (ended_) return;
    // Set before the callback, so a nested call to end() returns at once and on_end is not
    // repeated.
    ended_ = true;
    close_socket();
    wake_.cancel();
    listener_.on_end(id_, reason, detail);
}

void ServerSession::close_socket() {
    std::error_code ignored;
    socket().close(ignored);
    // Cancelling runs the linger handler early; its second close does nothing, and its reference
    // to the session is released.
    linger_.cancel();
}

}  // namespace vx::servers
