#include "support/net/test_connection.hpp"

#include <array>

#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "extension/net/transport/frame_format.hpp"

namespace vx::test {
namespace {

// read_some's result when the timeout passed or the server is stopping.
constexpr long kGaveUp = -2;

}  // namespace

TestConnection::TestConnection(int fd, SslPtr ssl, int stop_fd, std::chrono::milliseconds timeout)
    : fd_(fd), ssl_(std::move(ssl)), stop_fd_(stop_fd), timeout_(timeout) {}

TestConnection::~TestConnection() { close(); }

bool TestConnection::wait_ready(short events, std::chrono::steady_clock::time_point deadline) const {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        std::array<pollfd, 2> fds{pollfd{fd_, events, 0}, pollfd{stop_fd_, POLLIN, 0}};
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        if (fds[1].revents != 0) return false;
        return fds[0].revents != 0;
    }
}

bool TestConnection::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    while (!bytes.empty()) {
        if (ssl_) {
            std::size_t written = 0;
            if (SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &written) == 1) {
                bytes = bytes.subspan(written);
                continue;
            }
            const int error = SSL_get_error(ssl_.get(), 0);
            ERR_clear_error();
            if (error == SSL_ERROR_WANT_WRITE && wait_ready(POLLOUT, deadline)) continue;
            if (error == SSL_ERROR_WANT_READ && wait_ready(POLLIN, deadline)) continue;
            return false;
        }
        const ssize_t written = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!wait_ready(POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool TestConnection::write_frame_header(std::uint32_t length) { return write(encode_frame_header(length)); }

bool TestConnection::write_frame(std::span<const std::uint8_t> payload) {
    Bytes frame;
    frame.reserve(kFrameHeaderSize + payload.size());
    const auto header = encode_frame_header(static_cast<std::uint32_t>(payload.size()));
    frame.insert(frame.end(), header.begin(), header.end());
    frame.insert(frame.end(), payload.begin(), payload.end());
    return write(frame);
}

long TestConnection::read_some(std::uint8_t* data, std::size_t size) {
    if (fd_ < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    for (;;) {
        if (ssl_) {
            std::size_t read = 0;
            if (SSL_read_ex(ssl_.get(), data, size, &read) == 1) return static_cast<long>(read);
            const int error = SSL_get_error(ssl_.get(), 0);
            ERR_clear_error();
            if (error == SSL_ERROR_ZERO_RETURN) return 0;
            if (error == SSL_ERROR_WANT_READ) {
                if (!wait_ready(POLLIN, deadline)) return kGaveUp;
                continue;
            }
            if (error == SSL_ERROR_WANT_WRITE) {
                if (!wait_ready(POLLOUT, deadline)) return kGaveUp;
                continue;
            }
            return -1;
        }
        const ssize_t read = ::recv(fd_, data, size, 0);
        if (read >= 0) return static_cast<long>(read);
        if (errno == EAGAIN || errno == EINTR) {
            if (!wait_ready(POLLIN, deadline)) return kGaveUp;
            continue;
        }
        return -1;
    }
}

std::optional<Bytes> TestConnection::read_exact(std::size_t count) {
    Bytes bytes(count);
    std::size_t filled = 0;
    while (filled < count) {
        const long read = read_some(bytes.data() + filled, count - filled);
        if (read <= 0) return std::nullopt;
        filled += static_cast<std::size_t>(read);
    }
    return bytes;
}

std::optional<Bytes> TestConnection::read_frame() {
    const auto header = read_exact(kFrameHeaderSize);
    if (!header) return std::nullopt;
    const std::span<const std::uint8_t, kFrameHeaderSize> view(header->data(), kFrameHeaderSize);
    return read_exact(decode_frame_header(view));
}

bool TestConnection::read_client_version() {
    const auto version = read_exact(2);
    return version && (*version)[0] == 0 && (*version)[1] == 1;
}

bool TestConnection::accept_version() {
    static constexpr std::array<std::uint8_t, 2> kVersion{0, 1};
    return read_client_version() && write(kVersion);
}

bool TestConnection::wait_for_close() {
    std::array<std::uint8_t, 4096> sink{};
    for (;;) {
        const long read = read_some(sink.data(), sink.size());
        if (read == 0) return true;
        if (read == kGaveUp) return false;
        if (read < 0) return true;  // reset by the client
    }
}

void TestConnection::close() {
    if (fd_ < 0) return;
    if (ssl_) {
        SSL_shutdown(ssl_.get());
        ERR_clear_error();
    }
    close_socket();
}

void TestConnection::close_without_notify() {
    if (ssl_) SSL_set_quiet_shutdown(ssl_.get(), 1);
    close_socket();
}

void TestConnection::close_socket() {
    ssl_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace vx::test
