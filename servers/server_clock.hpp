#pragma once

#include <chrono>
#include <cstdint>

namespace vx::servers {

// The servers' own clock: monotonic milliseconds, the value TimeSyncReply
// and LoginOk carry.
inline std::uint64_t server_ms() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace vx::servers
