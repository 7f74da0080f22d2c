#pragma once

#include <optional>
#include <string>

#include <asio/awaitable.hpp>

namespace vx {

// Runs the two-byte version exchange on a connected stream (plain TCP or
// TLS): writes 00 01, then reads exactly two bytes, so whatever the server
// sends after them stays in the stream as the start of the first frame.
// Returns the error text, or nothing when both sides speak 0.1.
template <class Stream>
asio::awaitable<std::optional<std::string>> exchange_protocol_version(Stream& stream);

}  // namespace vx
