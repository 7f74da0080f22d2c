#include "support/net/test_server.hpp"

#include <array>
#include <chrono>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vx::test {
namespace {

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test server: ") + what);
}

// Runs the server handshake on a non-blocking socket, waiting with poll.
SslPtr accept_tls(SSL_CTX* ctx, int fd, int stop_fd, std::chrono::milliseconds timeout) {
    SslPtr ssl(SSL_new(ctx));
    if (!ssl || SSL_set_fd(ssl.get(), fd) != 1) return nullptr;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (SSL_accept(ssl.get()) == 1) return ssl;
        const int error = SSL_get_error(ssl.get(), 0);
        ERR_clear_error();
        short events = 0;
        if (error == SSL_ERROR_WANT_READ) events = POLLIN;
        if (error == SSL_ERROR_WANT_WRITE) events = POLLOUT;
        if (events == 0) return nullptr;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return nullptr;
        std::array<pollfd, 2> fds{pollfd{fd, events, 0}, pollfd{stop_fd, POLLIN, 0}};
        if (::poll(fds.data(), fds.size(), static_cast<int>(left.count())) <= 0 || fds[1].revents != 0) {
            return nullptr;
        }
    }
}

}  // namespace

TestServer::TestServer(Handler handler, std::optional<TestServerTls> tls, std::chrono::milliseconds io_timeout)
    : handler_(std::move(handler)), io_timeout_(io_timeout) {
    if (tls) tls_ = make_tls_server_context(*tls);
    stop_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    check(stop_fd_ >= 0, "eventfd");
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    check(listen_fd_ >= 0, "socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    check(::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    check(::listen(listen_fd_, 16) == 0, "listen");
    socklen_t length = sizeof address;
    check(::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0, "getsockname");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
}

TestServer::~TestServer() { stop(); }

std::string TestServer::addr() const { return "127.0.0.1:" + std::to_string(port_); }

void TestServer::accept_loop() {
    for (;;) {
        std::array<pollfd, 2> fds{pollfd{listen_fd_, POLLIN, 0}, pollfd{stop_fd_, POLLIN, 0}};
        const int ready = ::poll(fds.data(), fds.size(), -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || fds[1].revents != 0) return;
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++accepted_;
        std::lock_guard lock(mutex_);
        if (stopped_) {
            ::close(fd);
            return;
        }
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void TestServer::serve(int fd) {
    SslPtr ssl;
    bool handshake_ok = true;
    if (tls_) {
        ssl = accept_tls(tls_.get(), fd, stop_fd_, io_timeout_);
        handshake_ok = ssl != nullptr;
    }
    if (handshake_ok) {
        TestConnection connection(fd, std::move(ssl), stop_fd_, io_timeout_);
        handler_(connection);
    } else {
        ++handshake_failures_;
        ::close(fd);
    }
    std::lock_guard lock(mutex_);
    ++finished_;
    finished_changed_.notify_all();
}

bool TestServer::wait_finished(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return finished_changed_.wait_for(lock, timeout, [&] { return finished_ >= count; });
}

void TestServer::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        stopped_ = true;
    }
    const std::uint64_t one = 1;
    (void)!::write(stop_fd_, &one, sizeof one);
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    for (auto& connection : connections) connection.join();
    ::close(listen_fd_);
    ::close(stop_fd_);
}

}  // namespace vx::test
