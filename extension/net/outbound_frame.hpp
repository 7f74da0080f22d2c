#pragma once

#include <string>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "extension/net/transport/frame_buffer.hpp"
#include "extension/net/transport/frame_format.hpp"

namespace vx {

// Why a message was not turned into a frame: the encoder's error, or an
// encoding longer than a frame may be. The peer ends a connection that sends
// an oversized frame, so the bridges refuse such a message here instead of
// letting one long chat line cost the player the connection.
std::string oversized_frame_text(std::size_t size);

// One outgoing message as the payload of one frame: the encoder's buffer
// becomes the frame without a copy. Holds the error text when the message
// does not encode or does not fit in a frame.
template <class Message>
std::variant<FrameBuffer, std::string> encode_outbound_frame(const Message& message) {
    auto bytes = message.serialize();
    if (!bytes) return fmt::format("{}", bytes.error());
    if (bytes->size() > kMaxFramePayload) return oversized_frame_text(bytes->size());
    return FrameBuffer(std::move(*bytes));
}

}  // namespace vx
