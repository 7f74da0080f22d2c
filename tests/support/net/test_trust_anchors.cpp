#include "support/net/test_trust_anchors.hpp"

#include <array>

#include "extension/net/transport/root_certificates.hpp"

namespace vx {

std::shared_ptr<const TrustAnchors> TestTrustAnchors::builtin_plus(const test::TestCertificate& anchor) {
    const std::array<X509*, 1> extra{anchor.x509()};
    return TrustAnchors::load(builtin_root_certificates(), extra);
}

}  // namespace vx
