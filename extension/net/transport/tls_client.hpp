#pragma once

#include <string_view>
#include <variant>

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>

#include "extension/net/transport/transport_error.hpp"
#include "extension/net/transport/trust_anchors.hpp"

namespace vx {

using TlsStream = asio::ssl::stream<asio::ip::tcp::socket>;

// A TLS client configuration made anew for each connection: TLS 1.2 and 1.3
// only, no client certificate, the peer's chain verified against the given
// anchors alone. Throws std::system_error when OpenSSL cannot make it.
asio::ssl::context make_tls_client_context(const TrustAnchors& anchors);

// Runs the client handshake on a connected socket. The host is the server
// name: an IP literal is verified as an address without SNI, a DNS name is
// sent as SNI and verified as a name, anything else fails with
// "invalid dns name" before a byte is sent. `context` must outlive the stream.
asio::awaitable<std::variant<TlsStream, TransportError>> tls_handshake(asio::ip::tcp::socket socket,
                                                                       std::string_view host,
                                                                       asio::ssl::context& context);

}  // namespace vx
