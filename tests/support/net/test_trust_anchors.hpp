#pragma once

#include <memory>

#include "extension/net/transport/trust_anchors.hpp"
#include "support/net/test_certificate.hpp"

namespace vx {

// The test-only way to trust another certificate authority. It lives in the
// test support library, which only test binaries link, and is the one friend
// of TrustAnchors: engine-facing code can only ever use the built-in roots.
class TestTrustAnchors {
public:
    // The built-in roots plus `anchor`.
    static std::shared_ptr<const TrustAnchors> builtin_plus(const test::TestCertificate& anchor);
};

}  // namespace vx
