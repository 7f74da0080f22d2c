#include "servers/port_binding.hpp"

#include <system_error>
#include <vector>

#include "servers/listen_error.hpp"

namespace vx::servers {
namespace {

// Enough for any run of unlucky draws.
constexpr int kMaxParityTries = 64;

asio::ip::tcp::acceptor bind_one(asio::io_context& io, std::uint16_t port) {
    const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    asio::ip::tcp::acceptor acceptor(io);
    std::error_code error;
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) throw ListenError(port, error.message());
    return acceptor;
}

bool fits(std::uint16_t port, PortParity parity) {
    switch (parity) {
        case PortParity::kAny: return true;
        case PortParity::kOdd: return port % 2 == 1;
        case PortParity::kEven: return port % 2 == 0;
    }
    return true;
}

}  // namespace

asio::ip::tcp::acceptor listen_on_loopback(asio::io_context& io, std::uint16_t port, PortParity parity) {
    if (port != 0) return bind_one(io, port);
    std::vector<asio::ip::tcp::acceptor> unfit;
    for (int attempt = 0; attempt < kMaxParityTries; ++attempt) {
        asio::ip::tcp::acceptor acceptor = bind_one(io, 0);
        const std::uint16_t drawn = acceptor.local_endpoint().port();
        if (fits(drawn, parity)) return acceptor;
        // Linux hands out odd ports to bind() and keeps even ones for
        // connect(), so an even port is looked for next to the drawn one.
        unfit.push_back(std::move(acceptor));
        for (const int neighbour : {drawn + 1, drawn - 1}) {
            if (neighbour <= 0 || neighbour > 65535) continue;
            try {
                return bind_one(io, static_cast<std::uint16_t>(neighbour));
            } catch (const ListenError&) {
                // Taken: draw again.
            }
        }
    }
    throw ListenError(0, "no free port of the right parity");
}

}  // namespace vx::servers
