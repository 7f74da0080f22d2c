#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include <openssl/x509.h>

#include "extension/net/transport/openssl_ptr.hpp"

namespace vx {

class TestTrustAnchors;

// The root certificates a TLS connection accepts a server's chain from. The
// only public way to get one is the built-in public root list; a set with
// extra anchors can only be made by the test support library (through its
// friend TestTrustAnchors), which the engine extension never links.
class TrustAnchors {
public:
    // Parsed once, on first use, and shared.
    static std::shared_ptr<const TrustAnchors> builtin();

    // For SSL_CTX_set1_cert_store, which takes its own reference.
    X509_STORE* store() const { return store_.get(); }
    std::size_t size() const { return count_; }

private:
    friend class TestTrustAnchors;

    TrustAnchors(X509StorePtr store, std::size_t count) : store_(std::move(store)), count_(count) {}

    // A store of every PEM certificate that parses plus the extra ones.
    static std::shared_ptr<const TrustAnchors> load(std::span<const std::string_view> pems,
                                                    std::span<X509* const> extra);

    X509StorePtr store_;
    std::size_t count_;
};

}  // namespace vx
