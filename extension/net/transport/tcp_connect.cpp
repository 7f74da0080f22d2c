/*
 * Splits an address text into host and port, resolves the host and connects to the resulting
 * endpoints in turn. Each stage runs only if the one before succeeded, and a failure is returned
 * as a TransportError instead of thrown.
 */
#include "extension/net/transport/tcp_connect.hpp"

#include <charconv>
#include <cstdint>
#include <string>

#include <asio/experimental/as_tuple.hpp>
#include <asio/connect.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace vx {

asio::awaitable<std::variant<asio::ip::tcp::socket, TransportError>> connect_tcp(std::string_view addr) {
    using Result = std::variant<asio::ip::tcp::socket, TransportError>;
    // The last colon separates the port, so the colons inside an IPv6 host stay with the host:
    // "[::1]:443" splits into "[::1]" and "443", and the brackets are then removed to leave "::1".
    const auto colon = addr.rfind(':');
    if (colon == std::string_view::npos) co_return Result(TransportError{"invalid socket address"});
    std::string_view host = addr.substr(0, colon);
    const std::string_view port_text = addr.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);

    std::uint16_t port = 0;
    const auto [end, parse_error] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    // The whole text must be a number that fits 16 bits: "80x" stops early, and "65536" is out of
    // range.
    if (parse_error != std::errc() || end != port_text.data() + port_text.size() || port_text.empty()) {
        co_return Result(TransportError{"invalid port value"});
    }

    const auto executor = co_await asio::this_coro::executor;
    asio::ip::tcp::resolver resolver(executor);
    // The port is already a number, so numeric_service spares a service name lookup.
    auto [resolve_error, endpoints] = co_await resolver.async_resolve(
        std::string(host), std::to_string(port), asio::ip::resolver_base::numeric_service,
        asio::experimental::as_tuple(asio::use_awaitable));
    if (resolve_error) co_return Result(TransportError{resolve_error.message()});
    if (endpoints.empty()) co_return Result(TransportError{"could not resolve to any address"});

    asio::ip::tcp::socket socket(executor);
    auto [connect_error, endpoint] =
        co_await asio::async_connect(socket, endpoints, asio::experimental::as_tuple(asio::use_awaitable));
    (void)endpoint;
    if (connect_error) co_return Result(TransportError{connect_error.message()});
    co_return Result(std::move(socket));
}

}  // namespace vx
