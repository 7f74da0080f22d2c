#pragma once

#include "extension/net/transport/openssl_ptr.hpp"
#include "support/net/test_certificate.hpp"

namespace vx::test {

// TLS settings of a test server. Versions are OpenSSL's (TLS1_1_VERSION...);
// 0 leaves OpenSSL's default. Offering versions below TLS 1.2 also lowers the
// server's security level so that OpenSSL really speaks them.
struct TestServerTls {
    const TestCertificate* certificate = nullptr;
    int min_version = 0;
    int max_version = 0;
};

// The server side of TLS for every loopback test peer: a context serving the
// certificate with its key. A client that drops the TCP connection without
// close_notify reads as an end of stream, as it does to the client under
// test. Throws std::runtime_error when OpenSSL refuses a setting.
SslCtxPtr make_tls_server_context(const TestServerTls& tls);

}  // namespace vx::test
