// ClientMsg's name and text form, in a source of their own (see
// client_msg_encode.cpp).
#include "core/protocol/client_msg.hpp"
#include "core/protocol/wire_text.hpp"

namespace vx {

std::string_view ClientMsg::name() const {
    return wire_variant_name(value);
}

std::string ClientMsg::to_text() const {
    return wire_text(*this);
}

}  // namespace vx
