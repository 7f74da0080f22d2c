#pragma once

#include <cstdint>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

namespace vx::servers {

// Which port numbers a listener may take. The client runs TLS on even
// account ports, so the account server's plain listener must be odd and its
// TLS listener even.
enum class PortParity { kAny, kOdd, kEven };

// A listening socket on 127.0.0.1. A given port is taken as it is; port 0
// picks a free port of the parity: a drawn port that does not fit is kept
// open (so the system cannot hand it out again) while its neighbours are
// tried and, failing those, another port is drawn. Throws ListenError with
// the system's text.
asio::ip::tcp::acceptor listen_on_loopback(asio::io_context& io, std::uint16_t port, PortParity parity);

}  // namespace vx::servers
