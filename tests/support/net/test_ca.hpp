#pragma once

#include <string>

#include "support/net/test_certificate.hpp"

namespace vx::test {

// An in-memory certificate authority for TLS tests: an EC P-256 root that
// issues server certificates for the loopback server. Nothing touches disk.
// Failures of OpenSSL throw std::runtime_error.
class TestCa {
public:
    explicit TestCa(std::string common_name = "vx test ca");

    const TestCertificate& certificate() const { return root_; }

    // A server certificate for the given names, signed by this CA.
    TestCertificate issue(const CertificateRequest& request) const;

    // A server certificate signed by its own key.
    static TestCertificate self_signed(const CertificateRequest& request);

private:
    TestCertificate root_;
};

}  // namespace vx::test
