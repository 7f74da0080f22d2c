/*
 * Turns an error kind into its fixed text by a lookup in a constant table; the returned view
 * points at string literals, so it stays valid after the error is gone.
 */
#include "core/protocol/wire_error.hpp"

#include <array>

namespace vx {

namespace {

// Indexed by kind number.
constexpr std::array<std::string_view, WireError::kKindCount> kTexts = {
    "The serializer will never support the requested feature",
    "The serializer is meant to support the requested feature but does not yet",
    "The serialize buffer is full",
    "The length of a sequence must be known",
    "Hit the end of buffer, expected more data",
    "A varint did not end within its maximum length; is the value too big for the platform's "
    "size type?",
    "Found a bool that wasn't 0 or 1",
    "Found an invalid unicode char",
    "Tried to parse invalid utf-8",
    "Found an optional-value tag that wasn't 0 or 1",
    "Found an enum discriminant larger than the largest unsigned 32-bit value",
    "The data was not well encoded",
    "Bad CRC while deserializing",
    "Serialization failed",
    "Deserialization failed",
    "Turning a value into text failed during serialization",
};

}  // namespace

std::string_view WireError::text() const {
    // The index is unchecked, so kind_ must be below kKindCount. A new kind needs its text at the
    // matching position: BadBool is 6 and takes the seventh entry, while a missing last text would
    // still compile and give an empty view.
    return kTexts[static_cast<std::size_t>(kind_)];
}

}  // namespace vx
