// Decodes arbitrary bytes as an account frame. Besides the sanitizers'
// checks: a frame that decodes must re-encode to bytes that decode to a
// response with the same encoding, and its text form (used to log
// unhandled responses) must build.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/protocol/account_response.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto response = vx::AccountResponse::deserialize(std::span(data, size));
    if (!response.ok()) return 0;
    const auto bytes = response->serialize();
    if (bytes.size() > size) __builtin_trap();  // canonical varints are never longer
    const auto again = vx::AccountResponse::deserialize(bytes);
    if (!again.ok() || again->serialize() != bytes) __builtin_trap();
    (void)response->to_text();
    return 0;
}
