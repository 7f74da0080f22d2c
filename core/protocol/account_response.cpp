/*
 * Decodes account replies, encodes them and describes them for logs, each by one call into the
 * shared wire templates.
 */
#include "core/protocol/account_response.hpp"

#include "core/protocol/wire_codec.hpp"
#include "core/protocol/wire_text.hpp"

namespace vx {

WireResult<AccountResponse> AccountResponse::deserialize(std::span<const std::uint8_t> bytes) {
    // The tag selects the alternative by its index in Variant: 9 gives ZoneList.
    return wire_decode<AccountResponse>(bytes);
}

std::vector<std::uint8_t> AccountResponse::serialize() const {
    return wire_encode(*this);
}

void AccountResponse::serialize_into(WireWriter& writer) const {
    wire_write(writer, *this);
}

std::string_view AccountResponse::name() const {
    return wire_variant_name(value);
}

std::string AccountResponse::to_text() const {
    return wire_text(*this);
}

}  // namespace vx
