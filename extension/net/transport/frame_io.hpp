#pragma once

#include <asio/awaitable.hpp>

#include "extension/net/transport/channel.hpp"
#include "extension/net/transport/frame_buffer.hpp"
#include "extension/net/transport/wire_stats.hpp"

namespace vx {

// The frame loop of one connection (plain TCP or TLS): frames queued on
// `outbound` are written to the stream, frames read from the stream go to
// `inbound`, until the outbound channel is closed and empty, the server
// closes, or reading or writing fails. It owns the stream and closes it on
// return; the channel ends stay with the caller.
//
// Reading and writing run as two coroutines on the connection's strand, so
// neither waits for the other and a read is never abandoned half-way to
// serve a write. Whichever ends first ends the other: the writer closes the
// socket under the reader; the reader cancels the writer, which stops
// waiting for frames.
//
// Every frame already queued when the writer wakes goes out as one batch:
// one write, one flush, one count on `stats`. The read buffer hands frames
// on without copying them.
template <class Stream>
asio::awaitable<void> run_frame_io(Stream stream, Receiver<FrameBuffer>& outbound, Sender<FrameBuffer>& inbound,
                                   WireStats& stats);

}  // namespace vx
