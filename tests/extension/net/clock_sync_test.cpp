// The clock's statistics on the manual clock, and when its requests go out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/protocol/client_msg.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/net/game_bridge.hpp"
#include "net_node_fixture.hpp"

namespace vx::test {
namespace {

constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();

class ClockSyncTest : public NetNodeTest {
protected:
    // One reply whose offset is `offset` and whose round trip is 0: sent and
    // answered at 2000 ms.
    void record_offset(std::int64_t offset) {
        set_clock_ms(2000);
        clock->record_sample(2000, 2000 + static_cast<std::uint64_t>(offset));
    }

    void SetUp() override {
        NetNodeTest::SetUp();
        clock = make<VxClockSync>("ClockSync");
    }

    VxClockSync* clock = nullptr;
};

TEST_F(ClockSyncTest, StartsEmpty) {
    EXPECT_EQ(clock->median_offset(), 0);
    EXPECT_EQ(clock->mean_round_trip_ms(), 0.0);
    EXPECT_EQ(clock->sample_count(), 0u);
    EXPECT_EQ(clock->countdown(), 0.0f);
}

TEST_F(ClockSyncTest, OneReply) {
    struct Case {
        std::uint64_t send, now, server;
        std::int64_t offset;
        double round_trip;
    };
    const Case cases[] = {
        {1000, 1040, 6000, 4980, 40.0},
        {1001, 1003, 5000, 3999, 2.0},  // each half rounded down on its own
        {1500, 1000, 6000, 4750, 0.0},  // stamped in the future
        {0, 0, 0, 0, 0.0},
        // Hostile stamps near 2^64: wrapping arithmetic, no overflow.
        {kU64Max, 10, 0, 9223372036854775804, 0.0},
        {0, 10, kU64Max, -6, 10.0},
        {kU64Max, 10, kU64Max, 9223372036854775803, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.send << " " << c.now << " " << c.server);
        auto* fresh = make<VxClockSync>();
        set_clock_ms(c.now);
        fresh->record_sample(c.send, c.server);
        EXPECT_EQ(fresh->median_offset(), c.offset);
        EXPECT_EQ(fresh->mean_round_trip_ms(), c.round_trip);
        EXPECT_EQ(fresh->sample_count(), 1u);
        EXPECT_EQ(fresh->next_slot(), 1u);
    }
}

TEST_F(ClockSyncTest, MedianOfTheOffsetsHeld) {
    struct Case {
        std::vector<std::int64_t> offsets;
        std::int64_t median;
    };
    const Case cases[] = {
        {{10, -4, 7}, 7},
        {{10, -4, 7, 2}, 4},  // (2 + 7) / 2
        {{-3, 0}, -1},        // truncated toward zero, not floored
        {{-3, -4}, -3},
        {{kI64Max, kI64Max}, -1},  // the wrapping sum
        {{5}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.offsets));
        clock = make<VxClockSync>();
        for (std::int64_t offset : c.offsets) record_offset(offset);
        EXPECT_EQ(clock->median_offset(), c.median);
        EXPECT_EQ(clock->sample_count(), c.offsets.size());
    }
}

TEST_F(ClockSyncTest, TheRingKeepsTheLatestSixteen) {
    // Reply k (1..17) has round trip k and offset k.
    for (std::uint64_t k = 1; k <= 17; ++k) {
        set_clock_ms(1000 + k);
        clock->record_sample(1000, k + 500 + (1000 + k) / 2);
    }
    EXPECT_EQ(clock->sample_count(), 16u);
    EXPECT_EQ(clock->next_slot(), 1u);
    // The 17th overwrote slot 0; slots 1..15 still hold replies 2..16, the
    // two rings in step.
    EXPECT_EQ(clock->offsets()[0], 17);
    EXPECT_EQ(clock->round_trips()[0], 17u);
    for (std::size_t slot = 1; slot < 16; ++slot) {
        EXPECT_EQ(clock->offsets()[slot], static_cast<std::int64_t>(slot + 1));
        EXPECT_EQ(clock->round_trips()[slot], slot + 1);
    }
    // Replies 2..17: median (9 + 10) / 2, mean 9.5.
    EXPECT_EQ(clock->median_offset(), 9);
    EXPECT_EQ(clock->mean_round_trip_ms(), 9.5);
}

TEST_F(ClockSyncTest, AFutureStampCountsAsAZeroRoundTrip) {
    set_clock_ms(1040);
    clock->record_sample(1000, 6000);  // round trip 40
    clock->record_sample(5000, 6000);  // stamped after now
    EXPECT_EQ(clock->round_trips()[1], 0u);
    EXPECT_EQ(clock->mean_round_trip_ms(), 20.0);
}

// The clock and a game bridge under a scene tree's root, the bridge wired to
// a channel the test reads.
class ClockRequestTest : public NetNodeTest {
protected:
    void SetUp() override {
        NetNodeTest::SetUp();
        tree = std::make_unique<engine::SceneTree>();
        tree->initialize();
        clock = engine::make_object<VxClockSync>();
        clock->set_name("ClockSync");
        tree->get_root()->add_child(clock);
    }
    void TearDown() override {
        tree.reset();
        NetNodeTest::TearDown();
    }
    void add_bridge() {
        bridge = engine::make_object<VxGameBridge>();
        bridge->set_name("GameBridge");
        bridge->set_sender(std::move(zone.tx));
        tree->get_root()->add_child(bridge);
    }
    // The stamps of the time-sync requests queued since the last look.
    std::vector<std::uint64_t> requests() {
        std::vector<std::uint64_t> stamps;
        for (const Bytes& frame : zone.frames()) {
            auto msg = ClientMsg::deserialize(frame);
            EXPECT_TRUE(msg.ok());
            if (msg.ok()) stamps.push_back(std::get<ClientMsg::TimeSyncRequest>(msg->value).client_time);
        }
        return stamps;
    }

    std::unique_ptr<engine::SceneTree> tree;
    VxClockSync* clock = nullptr;
    VxGameBridge* bridge = nullptr;
    OutboundChannel zone;
};

TEST_F(ClockRequestTest, TheFirstFrameSendsTheRequestBytes) {
    add_bridge();
    set_clock_ms(1000);
    tree->iteration(0.0);
    EXPECT_THAT(zone.frames(), testing::ElementsAre(Bytes{0x05, 0xE8, 0x07}));
    EXPECT_EQ(clock->countdown(), 2.0f);
    EXPECT_EQ(bridge->sent_messages(), 1u);
    EXPECT_TRUE(out->records().empty());
}

TEST_F(ClockRequestTest, TheOvershootIsDropped) {
    add_bridge();
    tree->step(0.0);  // first request; countdown 2.0
    tree->step(1.99);
    EXPECT_NEAR(clock->countdown(), 0.01f, 1e-6f);
    EXPECT_EQ(requests().size(), 1u);
    tree->step(0.016);
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(clock->countdown(), 2.0f);  // not 1.994
}

TEST_F(ClockRequestTest, RequestsAreTwoSecondsApartPlusTheRestOfAFrame) {
    add_bridge();
    set_clock_ms(500);
    std::vector<std::uint64_t> stamps;
    for (int frame = 0; frame < 60 * 7; ++frame) {
        tree->step(1.0 / 60.0);
        for (std::uint64_t s : requests()) stamps.push_back(s);
    }
    ASSERT_EQ(stamps.size(), 4u);
    EXPECT_EQ(stamps[0], 516u);  // the first frame's clock
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        EXPECT_GE(stamps[i] - stamps[i - 1], 2000u);
        EXPECT_LE(stamps[i] - stamps[i - 1], 2017u);
    }
}

TEST_F(ClockRequestTest, WithoutABridgeTheNextRequestWaitsForTheBoundary) {
    tree->step(0.1);  // due, but there is no bridge: nothing, countdown restarts
    EXPECT_EQ(clock->countdown(), 2.0f);
    tree->step(0.5);
    add_bridge();
    for (int i = 0; i < 14; ++i) tree->step(0.1);  // 1.9 s after the missed request
    EXPECT_TRUE(requests().empty());
    tree->step(0.1);
    EXPECT_EQ(requests(), (std::vector<std::uint64_t>{2100}));
    EXPECT_TRUE(out->records().empty());
}

TEST_F(ClockRequestTest, ANodeOfAnotherClassNamedGameBridgeIsIgnored) {
    auto* impostor = engine::make_object<engine::Node>();
    impostor->set_name("GameBridge");
    tree->get_root()->add_child(impostor);
    tree->step(0.1);
    EXPECT_EQ(clock->countdown(), 2.0f);
    EXPECT_TRUE(out->records().empty());
}

}  // namespace
}  // namespace vx::test
