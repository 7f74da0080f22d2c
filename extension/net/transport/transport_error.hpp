#pragma once

#include <string>
#include <system_error>

namespace vx {

// Why a step of a connection failed, as the text that goes into the failed
// event and the debug event.
struct TransportError {
    std::string text;
};

// True for the two ways a stream ends without an error of its own: a plain
// end of stream, and a TLS peer that closed its TCP connection without a
// close_notify.
bool is_end_of_stream(const std::error_code& error);

}  // namespace vx
