/*
 * Gives the held channel's alternative name to code that labels a chat line.
 */
#include "core/protocol/chat_channel.hpp"

#include "core/protocol/wire_text.hpp"

namespace vx {

std::string_view ChatChannel::label() const {
    return wire_variant_name(value);
}

}  // namespace vx
