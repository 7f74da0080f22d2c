#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vx::servers {

// A listener could not be opened: the port asked for and the system's text.
class ListenError : public std::runtime_error {
public:
    ListenError(std::uint16_t port, std::string system_text)
        : std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + system_text),
          port_(port),
          system_text_(std::move(system_text)) {}

    std::uint16_t port() const { return port_; }
    const std::string& system_text() const { return system_text_; }

private:
    std::uint16_t port_;
    std::string system_text_;
};

}  // namespace vx::servers
