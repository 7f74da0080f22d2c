// Decodes arbitrary bytes as a zone frame. Besides the sanitizers' checks:
// a frame that decodes must re-encode to bytes that decode to a message
// with the same encoding, and its text form must build.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/protocol/server_msg.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto msg = vx::ServerMsg::deserialize(std::span(data, size));
    if (!msg.ok()) return 0;
    const auto bytes = msg->serialize();
    if (bytes.size() > size) __builtin_trap();  // canonical varints are never longer
    const auto again = vx::ServerMsg::deserialize(bytes);
    if (!again.ok() || again->serialize() != bytes) __builtin_trap();
    (void)msg->to_text();
    return 0;
}
