// The socket's one-second traffic window: the six rates over the window's
// whole length, and a fresh window afterwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "extension/net/traffic_window.hpp"

namespace vx {
namespace {

struct Traffic {
    std::uint64_t rx_bytes;
    std::uint32_t rx_frames;
    std::uint64_t tx_bytes;
    std::uint32_t tx_messages;
    std::uint32_t flushes;
};

TrafficWindow window_with(const Traffic& t) {
    TrafficWindow w;
    // Frames of equal size, the way the drains count them.
    for (std::uint32_t i = 0; i < t.rx_frames; ++i) w.count_received(t.rx_bytes / t.rx_frames);
    w.count_transmitted(t.tx_bytes, t.tx_messages);
    w.add_flushes(t.flushes);
    return w;
}

TEST(TrafficWindow, RatesOverTheWholeWindow) {
    struct Row {
        const char* name;
        Traffic traffic;
        std::vector<float> frames;  // the deltas added, the last one closes the window
        TrafficRates expected;
    };
    const Row rows[] = {
        {"exactly one second", {3000, 30, 1500, 20, 10}, {0.25f, 0.25f, 0.5f}, {24.0f, 12.0f, 30.0f, 20.0f, 10.0f, 2.0f}},
        {"one and a half seconds", {3000, 30, 1500, 20, 10}, {1.5f}, {16.0f, 8.0f, 20.0f, 40.0f / 3.0f, 20.0f / 3.0f, 2.0f}},
        {"messages but no flush", {0, 0, 500, 5, 0}, {1.0f}, {0.0f, 4.0f, 0.0f, 5.0f, 0.0f, 0.0f}},
        {"nothing at all", {0, 0, 0, 0, 0}, {1.0f}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrafficWindow w = window_with(row.traffic);
        std::optional<TrafficRates> rates;
        for (std::size_t i = 0; i < row.frames.size(); ++i) {
            rates = w.advance(row.frames[i]);
            if (i + 1 < row.frames.size()) {
                EXPECT_FALSE(rates) << "closed early at frame " << i;
            }
        }
        ASSERT_TRUE(rates);
        EXPECT_FLOAT_EQ(rates->rx_kbps, row.expected.rx_kbps);
        EXPECT_FLOAT_EQ(rates->tx_kbps, row.expected.tx_kbps);
        EXPECT_FLOAT_EQ(rates->rx_pps, row.expected.rx_pps);
        EXPECT_FLOAT_EQ(rates->tx_pps, row.expected.tx_pps);
        EXPECT_FLOAT_EQ(rates->tx_fps, row.expected.tx_fps);
        EXPECT_FLOAT_EQ(rates->tx_batch_avg, row.expected.tx_batch_avg);
        // All six window values start again from 0.
        EXPECT_EQ(w, TrafficWindow());
    }
}

TEST(TrafficWindow, NothingBeyondTheSecondIsCarriedOver) {
    TrafficWindow w = window_with({1000, 10, 0, 0, 0});
    ASSERT_TRUE(w.advance(1.5f));
    // A full second is needed again: 0.5 s does not close the new window.
    w.count_received(100);
    EXPECT_FALSE(w.advance(0.5f));
    EXPECT_FLOAT_EQ(w.seconds, 0.5f);
    const std::optional<TrafficRates> next = w.advance(0.5f);
    ASSERT_TRUE(next);
    EXPECT_FLOAT_EQ(next->rx_pps, 1.0f);
    EXPECT_FLOAT_EQ(next->rx_kbps, 0.8f);
}

TEST(TrafficWindow, TheFirstSecondShowsNothing) {
    TrafficWindow w = window_with({3000, 30, 1500, 20, 10});
    for (int frame = 0; frame < 59; ++frame) EXPECT_FALSE(w.advance(1.0f / 60.0f));
    EXPECT_EQ(w.rx_frames, 30u);
}

TEST(TrafficWindow, CountersWrap) {
    TrafficWindow w;
    w.tx_messages = 0xFFFFFFFFu;
    w.flushes = 0xFFFFFFFFu;
    w.count_transmitted(1, 1);
    w.add_flushes(2);
    EXPECT_EQ(w.tx_messages, 0u);
    EXPECT_EQ(w.flushes, 1u);
}

}  // namespace
}  // namespace vx
