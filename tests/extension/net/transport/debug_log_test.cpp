/*
 * Checks that debug events reach the installed subscriber in order, with level, text and fields
 * intact, and go nowhere when none is set.
 */
#include <gtest/gtest.h>

#include "extension/net/transport/debug_log.hpp"

namespace vx {
namespace {

TEST(DebugLog, SilentWithoutASubscriberAndStructuredWithOne) {
    // The subscriber is shared state, so the test clears it first instead of relying on what ran
    // before.
    set_debug_subscriber({});
    EXPECT_FALSE(debug_events_enabled());
    emit_debug(DebugLevel::kInfo, "nobody listens");

    std::vector<DebugEvent> seen;
    // The lambda refers to the local vector, so it must be removed before the test returns.
    set_debug_subscriber([&](const DebugEvent& e) { seen.push_back(e); });
    EXPECT_TRUE(debug_events_enabled());
    emit_debug(DebugLevel::kWarning, "send failed");
    emit_debug(DebugLevel::kInfo, "connecting", {{"addr", "h:1"}, {"use_tls", "true"}});

    const DebugSubscriber previous = set_debug_subscriber({});
    EXPECT_TRUE(static_cast<bool>(previous));
    emit_debug(DebugLevel::kError, "after removal");

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].level, DebugLevel::kWarning);
    EXPECT_EQ(seen[0].message, "send failed");
    EXPECT_TRUE(seen[0].fields.empty());
    ASSERT_EQ(seen[1].fields.size(), 2u);
    EXPECT_EQ(seen[1].fields[0].name, "addr");
    EXPECT_EQ(seen[1].fields[0].value, "h:1");
    EXPECT_EQ(seen[1].fields[1].name, "use_tls");
    EXPECT_EQ(seen[1].fields[1].value, "true");
}

}  // namespace
}  // namespace vx
