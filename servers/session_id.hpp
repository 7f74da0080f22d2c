#pragma once

#include <cstdint>

namespace vx::servers {

// A session's number within its server: 1, 2, ... in the order connections
// were accepted; never reused while the server runs.
using SessionId = std::uint64_t;

}  // namespace vx::servers
