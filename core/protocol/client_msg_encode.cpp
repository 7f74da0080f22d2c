// ClientMsg's encoder, in a source of its own: each of the decoder, the
// encoder and the text form expands every alternative, and apart they
// compile in parallel.
#include "core/protocol/client_msg.hpp"
#include "core/protocol/wire_codec.hpp"

namespace vx {

WireResult<std::vector<std::uint8_t>> ClientMsg::serialize() const {
    return wire_encode(*this);
}

void ClientMsg::serialize_into(WireWriter& writer) const {
    wire_write(writer, *this);
}

}  // namespace vx
