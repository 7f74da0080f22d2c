#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vx::servers {

// Receives one line per session event, on the server thread. The lines
// never carry a password or a token.
using EventSink = std::function<void(const std::string&)>;

// A client-chosen name in double quotes, with control characters, quotes
// and backslashes escaped, so that a hostile name cannot rewrite a terminal
// or forge an event line.
std::string quoted_name(std::string_view name);

}  // namespace vx::servers
