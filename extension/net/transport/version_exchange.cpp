/*
 * Sends the local two-byte protocol version, reads the peer's and compares them. An empty result
 * means they match; otherwise it holds the text of the first step that failed. It must run before
 * other traffic on the stream, because both sides' versions are raw bytes without a frame around
 * them.
 */
#include "extension/net/transport/version_exchange.hpp"

#include <array>
#include <cstdint>

#include <asio/experimental/as_tuple.hpp>
#include <asio/buffer.hpp>
#include <asio/read.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <fmt/format.h>

#include "extension/net/transport/tls_client.hpp"
#include "extension/net/transport/transport_error.hpp"

namespace vx {
namespace {

constexpr std::uint8_t kMajor = 0;
constexpr std::uint8_t kMinor = 1;

}  // namespace

template <class Stream>
asio::awaitable<std::optional<std::string>> exchange_protocol_version(Stream& stream) {
    static constexpr std::array<std::uint8_t, 2> kLocal{kMajor, kMinor};
    auto [write_error, written] =
        co_await asio::async_write(stream, asio::buffer(kLocal), asio::experimental::as_tuple(asio::use_awaitable));
    if (write_error) co_return fmt::format("version write failed: {}", write_error.message());
    if (written != kLocal.size()) co_return std::string("version write failed: write zero");

    std::array<std::uint8_t, 2> peer{};
    // async_read finishes only with both bytes or an error, so a peer that closes after one byte
    // is reported as "early eof" and a half-filled version is never compared.
    auto [read_error, read] =
        co_await asio::async_read(stream, asio::buffer(peer), asio::experimental::as_tuple(asio::use_awaitable));
    (void)read;
    if (read_error) {
        co_return fmt::format("version read failed: {}",
                              is_end_of_stream(read_error) ? std::string("early eof") : read_error.message());
    }
    // Both numbers must be equal: a peer sending 0 and 2 gives "local 0.1 != peer 0.2".
    if (peer != kLocal) {
        co_return fmt::format("protocol version mismatch: local {}.{} != peer {}.{}", kMajor, kMinor, peer[0],
                              peer[1]);
    }
    co_return std::nullopt;
}

// The template body is visible only here, so each stream type in use needs its own instantiation.
template asio::awaitable<std::optional<std::string>> exchange_protocol_version(asio::ip::tcp::socket&);
template asio::awaitable<std::optional<std::string>> exchange_protocol_version(TlsStream&);

}  // namespace vx
