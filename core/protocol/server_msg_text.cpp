// ServerMsg's name and text form, in a source of their own (see
// server_msg_encode.cpp).
#include "core/protocol/server_msg.hpp"
#include "core/protocol/wire_text.hpp"

namespace vx {

std::string_view ServerMsg::name() const {
    return wire_variant_name(value);
}

std::string ServerMsg::to_text() const {
    return wire_text(*this);
}

}  // namespace vx
