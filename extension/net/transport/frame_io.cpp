#include "extension/net/transport/frame_io.hpp"

#include <chrono>
#include <exception>
#include <optional>
#include <system_error>

#include <asio/experimental/as_tuple.hpp>
#include <asio/buffer.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <fmt/format.h>

#include "extension/net/transport/debug_log.hpp"
#include "extension/net/transport/frame_decoder.hpp"
#include "extension/net/transport/frame_encoder.hpp"
#include "extension/net/transport/frame_format.hpp"
#include "extension/net/transport/tls_client.hpp"
#include "extension/net/transport/transport_error.hpp"

namespace vx {
namespace {

// What the reader and the writer of one loop share; both run on the
// connection's strand, so plain fields suffice.
struct LoopState {
    // Set by whichever side ends first; the other side then ends quietly.
    bool stopping = false;
};

template <class Stream>
asio::awaitable<bool> write_out(Stream& stream, FrameEncoder& out) {
    auto [error, written] = co_await asio::async_write(stream, asio::buffer(out.pending().data(), out.size()),
                                                       asio::experimental::as_tuple(asio::use_awaitable));
    if (error || written != out.size()) co_return false;
    out.clear();
    co_return true;
}

// How long a write may still take once every outbound sender is gone: a
// peer that reads gets what was queued before the client let go, one that
// has stopped reading cannot hold the connection open.
constexpr auto kReleasedWriteGrace = std::chrono::seconds(2);

// Writes out the buffer. A peer that has stopped reading leaves the write
// pending for ever, and the connection must still end when the client lets
// go of it: once every outbound sender is gone and the grace has passed,
// the socket is closed under the write, which ends it (and the reader) at
// once; false then.
template <class Stream>
asio::awaitable<bool> write_out_while_wanted(Stream& stream, FrameEncoder& out, Receiver<FrameBuffer>& outbound,
                                             LoopState& state) {
    using namespace asio::experimental::awaitable_operators;
    auto released = [&]() -> asio::awaitable<void> {
        co_await outbound.wait_closed();
        asio::steady_timer grace(co_await asio::this_coro::executor, kReleasedWriteGrace);
        co_await grace.async_wait(asio::use_awaitable);
        state.stopping = true;
        std::error_code ignored;
        stream.lowest_layer().close(ignored);
    };
    auto outcome = co_await (write_out(stream, out) || released());
    if (outcome.index() == 0) co_return std::get<0>(outcome);
    co_return false;
}

template <class Stream>
asio::awaitable<void> write_frames(Stream& stream, Receiver<FrameBuffer>& outbound, WireStats& stats,
                                   LoopState& state) {
    FrameEncoder out;
    try {
        for (;;) {
            std::optional<FrameBuffer> frame = co_await outbound.recv();
            if (!frame || state.stopping) break;

            // The batch: this frame and every one already waiting behind it.
            bool buffered = true;
            while (frame) {
                // Keeps the buffer below 8 KiB plus one frame; not a flush.
                if (out.size() >= kFrameBufferStartSize &&
                    !co_await write_out_while_wanted(stream, out, outbound, state)) {
                    buffered = false;
                    break;
                }
                if (!out.append(frame->bytes())) {
                    buffered = false;
                    break;
                }
                frame = outbound.try_recv();
            }
            if (state.stopping) break;
            if (!buffered) {
                emit_debug(DebugLevel::kWarning, "send failed");
                break;
            }
            if (!co_await write_out_while_wanted(stream, out, outbound, state)) {
                if (!state.stopping) emit_debug(DebugLevel::kWarning, "flush failed");
                break;
            }
            stats.add_flush();
        }
    } catch (const std::system_error&) {
        // The wait for frames was cancelled because the reading side ended.
        if (!state.stopping) emit_debug(DebugLevel::kWarning, "send failed");
    } catch (const std::bad_alloc&) {
        if (!state.stopping) emit_debug(DebugLevel::kWarning, "send failed");
    }
    state.stopping = true;
    // Closing the socket ends a pending read at once, wherever it stands.
    std::error_code ignored;
    stream.lowest_layer().close(ignored);
}

template <class Stream>
asio::awaitable<void> read_frames(Stream& stream, Sender<FrameBuffer>& inbound, LoopState& state) {
    FrameDecoder in;
    try {
        for (;;) {
            bool too_big = false;
            for (;;) {
                DecodedFrame decoded = in.next();
                if (auto* frame = std::get_if<FrameBuffer>(&decoded)) {
                    if (!inbound.send(std::move(*frame))) {
                        emit_debug(DebugLevel::kWarning,
                                   fmt::format("inbound channel send failed (receiver dropped): {}",
                                               kChannelClosedText));
                    }
                    continue;
                }
                too_big = std::holds_alternative<FrameTooBig>(decoded);
                break;
            }
            if (too_big) {
                emit_debug(DebugLevel::kWarning, fmt::format("read error: {}", kFrameTooBigText));
                break;
            }

            const std::span<std::uint8_t> room = in.prepare();
            auto [error, count] =
                co_await stream.async_read_some(asio::buffer(room.data(), room.size()), asio::experimental::as_tuple(asio::use_awaitable));
            if (state.stopping) break;
            if (error) {
                if (!is_end_of_stream(error)) {
                    emit_debug(DebugLevel::kWarning, fmt::format("read error: {}", error.message()));
                } else if (in.mid_frame()) {
                    emit_debug(DebugLevel::kWarning, fmt::format("read error: {}", kBytesRemainingText));
                } else {
                    emit_debug(DebugLevel::kInfo, "server disconnected");
                }
                break;
            }
            in.commit(count);
        }
    } catch (const std::exception& e) {
        if (!state.stopping) emit_debug(DebugLevel::kWarning, fmt::format("read error: {}", e.what()));
    }
    state.stopping = true;
}

}  // namespace

template <class Stream>
asio::awaitable<void> run_frame_io(Stream stream, Receiver<FrameBuffer>& outbound, Sender<FrameBuffer>& inbound,
                                   WireStats& stats) {
    using namespace asio::experimental::awaitable_operators;
    LoopState state;
    co_await (read_frames(stream, inbound, state) || write_frames(stream, outbound, stats, state));
}

template asio::awaitable<void> run_frame_io(asio::ip::tcp::socket, Receiver<FrameBuffer>&, Sender<FrameBuffer>&,
                                            WireStats&);
template asio::awaitable<void> run_frame_io(TlsStream, Receiver<FrameBuffer>&, Sender<FrameBuffer>&, WireStats&);

}  // namespace vx
