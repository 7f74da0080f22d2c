#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "extension/net/transport/openssl_ptr.hpp"

namespace vx::test {

// What a test certificate is issued for. Times are relative to now, so an
// expired certificate has both in the past.
struct CertificateRequest {
    std::string common_name = "vx test server";
    std::vector<std::string> dns_names;
    std::vector<std::string> ip_addresses;
    std::chrono::seconds valid_from = -std::chrono::hours(1);
    std::chrono::seconds valid_until = std::chrono::hours(24);
};

// A certificate with its private key, made in memory by TestCa.
class TestCertificate {
public:
    TestCertificate(X509Ptr cert, EvpPkeyPtr key) : cert_(std::move(cert)), key_(std::move(key)) {}

    X509* x509() const { return cert_.get(); }
    EVP_PKEY* key() const { return key_.get(); }
    std::string pem() const;

private:
    X509Ptr cert_;
    EvpPkeyPtr key_;
};

}  // namespace vx::test
