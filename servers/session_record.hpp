#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "servers/session_id.hpp"

namespace vx::servers {

// How a session ended; kOpen while it runs.
enum class SessionEnd {
    kOpen,
    kClientClosed,     // end of stream between frames
    kClosedMidFrame,   // end of stream inside a frame
    kBadVersion,       // the client's version bytes were not 00 01
    kNoVersion,        // the client closed before sending two version bytes
    kFrameTooBig,      // a length header above the frame cap
    kReadError,        // reset by the client or another read failure
    kTlsFailed,        // the TLS handshake failed or was cut short
    kWriteFailed,
    kWriteQueueFull,   // the client did not read and the queue hit its cap
    kClosedByServer,   // closed on purpose: a script, a one-byte version reply
    kReset,            // reset on purpose by a script
    kKicked,           // refused zone log-in
    kReplaced,         // a newer zone log-in of the same account took over
    kServerStopped,
};

// "client closed", "frame too big", ...
std::string_view session_end_text(SessionEnd end);

// What the recorder knows about one connection.
struct SessionRecord {
    SessionId id = 0;
    bool tls = false;
    std::uint16_t peer_port = 0;
    // The two bytes the client sent, once both arrived.
    std::optional<std::array<std::uint8_t, 2>> client_version;
    // Set once the version reply has gone out and frames are read.
    bool ready = false;
    // Set at log-in (account) or join (zone).
    std::optional<std::uint64_t> player_id;
    SessionEnd end = SessionEnd::kOpen;
    // The system's or the codec's text for the end, where there is one.
    std::string end_detail;
    std::chrono::steady_clock::time_point opened{};
    std::chrono::steady_clock::time_point ended{};

    bool open() const { return end == SessionEnd::kOpen; }
};

}  // namespace vx::servers
