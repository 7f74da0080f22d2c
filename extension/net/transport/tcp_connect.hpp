#pragma once

#include <string_view>
#include <variant>

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

#include "extension/net/transport/transport_error.hpp"

namespace vx {

// Opens a TCP connection to an address text "host:port" (an IPv6 host may
// stand in brackets). Every address the host resolves to is tried in order;
// the error of the last attempt is reported, or "could not resolve to any
// address" when there was none. The socket uses the calling coroutine's
// executor.
asio::awaitable<std::variant<asio::ip::tcp::socket, TransportError>> connect_tcp(std::string_view addr);

}  // namespace vx
