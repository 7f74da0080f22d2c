/*
 * Maps each way a session can end to a short fixed phrase, which the session host puts into its
 * event lines.
 */
#include "servers/session_record.hpp"

namespace vx::servers {

// The views point at string literals, so they stay valid for the whole run.
std::string_view session_end_text(SessionEnd end) {
    // Without a default case, compilers can warn when a new enumerator has no text.
    switch (end) {
        case SessionEnd::kOpen: return "open";
        case SessionEnd::kClientClosed: return "client closed";
        case SessionEnd::kClosedMidFrame: return "client closed mid-frame";
        case SessionEnd::kBadVersion: return "bad version";
        case SessionEnd::kNoVersion: return "closed before the version";
        case SessionEnd::kFrameTooBig: return "frame too big";
        case SessionEnd::kReadError: return "read error";
        case SessionEnd::kTlsFailed: return "TLS handshake failed";
        case SessionEnd::kWriteFailed: return "write failed";
        case SessionEnd::kWriteQueueFull: return "write queue full";
        case SessionEnd::kClosedByServer: return "closed by the server";
        case SessionEnd::kReset: return "reset by the server";
        case SessionEnd::kKicked: return "kicked";
        case SessionEnd::kReplaced: return "replaced by a newer log-in";
        case SessionEnd::kServerStopped: return "server stopped";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "unknown";
}

}  // namespace vx::servers
