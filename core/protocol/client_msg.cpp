/*
 * Decodes one client frame by passing its bytes to the shared decoder.
 */
#include "core/protocol/client_msg.hpp"

#include "core/protocol/wire_codec.hpp"

namespace vx {

WireResult<ClientMsg> ClientMsg::deserialize(std::span<const std::uint8_t> bytes) {
    return wire_decode<ClientMsg>(bytes);
}

}  // namespace vx
