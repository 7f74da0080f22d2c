#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "extension/net/transport/openssl_ptr.hpp"
#include "support/net/test_certificate.hpp"
#include "support/net/test_connection.hpp"
#include "support/net/tls_server_context.hpp"

namespace vx::test {

// A scriptable loopback server: listens on 127.0.0.1 at a free port and runs
// the handler, on a thread of its own, for every connection it accepts (after
// the TLS handshake when TLS is on). Stopping it, or destroying it, wakes
// every blocked handler call, joins all its threads and closes every socket.
class TestServer {
public:
    using Handler = std::function<void(TestConnection&)>;

    explicit TestServer(Handler handler, std::optional<TestServerTls> tls = std::nullopt,
                        std::chrono::milliseconds io_timeout = std::chrono::seconds(5));
    ~TestServer();

    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "127.0.0.1:<port>"
    std::string addr() const;

    // Waits until `count` connections have ended (handler returned or TLS
    // handshake failed). False on timeout.
    bool wait_finished(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::size_t accepted() const { return accepted_.load(); }
    std::size_t handshake_failures() const { return handshake_failures_.load(); }

    void stop();

private:
    void accept_loop();
    void serve(int fd);

    Handler handler_;
    std::chrono::milliseconds io_timeout_;
    SslCtxPtr tls_;
    int listen_fd_ = -1;
    int stop_fd_ = -1;
    std::uint16_t port_ = 0;

    std::atomic<std::size_t> accepted_{0};
    std::atomic<std::size_t> handshake_failures_{0};
    std::mutex mutex_;
    std::condition_variable finished_changed_;
    std::size_t finished_ = 0;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
    bool stopped_ = false;
};

}  // namespace vx::test
