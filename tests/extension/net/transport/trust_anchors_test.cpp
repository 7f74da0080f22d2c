/*
 * Checks that each built-in root certificate survives parsing, by comparing the parsed count with
 * the length of the source list, and that repeated calls return one object.
 */
#include <gtest/gtest.h>

#include "extension/net/transport/root_certificates.hpp"
#include "extension/net/transport/trust_anchors.hpp"

namespace vx {
namespace {

TEST(TrustAnchors, EveryBuiltInRootParses) {
    const auto roots = builtin_root_certificates();
    EXPECT_GT(roots.size(), 100u) << "a public web root list";
    const auto anchors = TrustAnchors::builtin();
    ASSERT_NE(anchors->store(), nullptr);
    EXPECT_EQ(anchors->size(), roots.size());
    EXPECT_EQ(TrustAnchors::builtin(), anchors) << "parsed once and shared";
}

}  // namespace
}  // namespace vx
