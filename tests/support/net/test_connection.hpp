#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "extension/net/transport/openssl_ptr.hpp"

namespace vx::test {

using Bytes = std::vector<std::uint8_t>;

// The server's side of one accepted loopback connection, plain or TLS, for
// a test server handler to script. Every call blocks for at most the
// timeout, and returns at once when the server is being stopped, so a
// handler can never hang a test. Reads and writes report failure (timeout,
// stop, error, end of stream) as false or nothing.
class TestConnection {
public:
    // Takes ownership of the socket and, for TLS, of the finished session.
    TestConnection(int fd, SslPtr ssl, int stop_fd, std::chrono::milliseconds timeout);
    ~TestConnection();

    TestConnection(const TestConnection&) = delete;
    TestConnection& operator=(const TestConnection&) = delete;

    bool is_tls() const { return ssl_ != nullptr; }
    void set_timeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

    bool write(std::span<const std::uint8_t> bytes);
    bool write_frame(std::span<const std::uint8_t> payload);
    // A bare length prefix, for frames that are cut short or oversized.
    bool write_frame_header(std::uint32_t length);

    std::optional<Bytes> read_exact(std::size_t count);
    std::optional<Bytes> read_frame();
    // Reads the client's two version bytes; true when they are 00 01.
    bool read_client_version();
    // Reads the client's version and answers with 00 01.
    bool accept_version();

    // Waits for the client to close its side; anything it still sends is
    // discarded. True when it closed (cleanly or by reset).
    bool wait_for_close();

    // Ends the connection: with a TLS close_notify when TLS is on.
    void close();
    // Ends a TLS connection with a plain TCP close, as a crashed peer would.
    void close_without_notify();

private:
    // >0 bytes read, 0 end of stream, -1 error, -2 timeout or stop.
    long read_some(std::uint8_t* data, std::size_t size);
    bool wait_ready(short events, std::chrono::steady_clock::time_point deadline) const;
    void close_socket();

    int fd_;
    SslPtr ssl_;
    int stop_fd_;
    std::chrono::milliseconds timeout_;
};

}  // namespace vx::test
