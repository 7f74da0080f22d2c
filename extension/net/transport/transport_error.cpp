/*
 * Folds two library error codes, one from asio and one from its TLS layer, into a single test.
 */
#include "extension/net/transport/transport_error.hpp"

#include <asio/error.hpp>
#include <asio/ssl/error.hpp>

namespace vx {

bool is_end_of_stream(const std::error_code& error) {
    return error == asio::error::eof || error == asio::ssl::error::stream_truncated;
}

}  // namespace vx
