/*
 * Decodes one zone frame by passing its bytes to the shared decoder.
 */
#include "core/protocol/server_msg.hpp"

#include "core/protocol/wire_codec.hpp"

namespace vx {

WireResult<ServerMsg> ServerMsg::deserialize(std::span<const std::uint8_t> bytes) {
    return wire_decode<ServerMsg>(bytes);
}

}  // namespace vx
