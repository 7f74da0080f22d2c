#pragma once

#include <cstdint>
#include <variant>
#include <vector>

namespace vx::servers {

// How a session answers the client's two version bytes. The test peers use
// the odd ones to drive the client's version-exchange failures.
namespace version_reply {
// 00 01, then frames.
struct Normal {};
// Exactly these two bytes (00 02 and 01 01 for the mismatch cases), then
// frames as usual.
struct Bytes {
    std::uint8_t major = 0;
    std::uint8_t minor = 1;
};
// One byte, then the connection is closed.
struct OneByte {};
// Never replies; the session stays open and reads.
struct Silent {};
// Replies 00 01 once the test releases the session.
struct Held {};
// 00 01 and this frame's payload, framed, in the same write.
struct WithFrame {
    std::vector<std::uint8_t> payload;
};
}  // namespace version_reply

using VersionMode = std::variant<version_reply::Normal, version_reply::Bytes, version_reply::OneByte,
                                 version_reply::Silent, version_reply::Held, version_reply::WithFrame>;

}  // namespace vx::servers
