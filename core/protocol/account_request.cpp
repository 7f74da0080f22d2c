/*
 * Encodes account requests to frame bytes, decodes them and renders log text through shared wire
 * templates, whose headers are included here rather than in the class header.
 */
#include "core/protocol/account_request.hpp"

#include "core/protocol/wire_codec.hpp"
#include "core/protocol/wire_text.hpp"

namespace vx {

WireResult<std::vector<std::uint8_t>> AccountRequest::serialize() const {
    // SquadLeave has no fields, so it encodes as its tag, 11, alone.
    return wire_encode(*this);
}

void AccountRequest::serialize_into(WireWriter& writer) const {
    wire_write(writer, *this);
}

WireResult<AccountRequest> AccountRequest::deserialize(std::span<const std::uint8_t> bytes) {
    return wire_decode<AccountRequest>(bytes);
}

std::string_view AccountRequest::name() const {
    return wire_variant_name(value);
}

std::string AccountRequest::to_text() const {
    return wire_text(*this);
}

}  // namespace vx
