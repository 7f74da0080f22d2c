#include "core/state/position_buffer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/util/math.hpp"

namespace vx {
namespace {

PositionSample at(std::uint64_t time_ms, float x, float y = 0.0f, float angle = 0.0f,
                  float speed = 0.0f) {
    return PositionSample{x, y, angle, speed, time_ms};
}

// A buffer holding samples pushed at 0, 100, 200, ... with x = time / 10.
PositionBuffer history(int pushes) {
    PositionBuffer buffer;
    for (int i = 0; i < pushes; ++i) {
        const auto t = static_cast<std::uint64_t>(i) * 100;
        buffer.push(at(t, static_cast<float>(i) * 10.0f));
    }
    return buffer;
}

TEST(PositionBuffer, NewBufferIsEmptyWithRoomForAFullRing) {
    PositionBuffer buffer;
    EXPECT_TRUE(buffer.samples.empty());
    EXPECT_GE(buffer.samples.capacity(), 64u);
    EXPECT_EQ(buffer.head, 0u);
    EXPECT_EQ(buffer.count, 0u);
    EXPECT_FALSE(buffer.sample_at(0).has_value());
    EXPECT_FALSE(buffer.sample_delayed(1000, 200).has_value());
}

TEST(PositionBuffer, PushAppendsThenRingOverwritesOldestWithoutAllocating) {
    PositionBuffer buffer;
    for (std::uint64_t i = 0; i < 64; ++i) {
        EXPECT_EQ(buffer.push(at(i, 0.0f)), i + 1);
        EXPECT_EQ(buffer.head, i);
    }
    const PositionSample* storage = buffer.samples.data();

    EXPECT_EQ(buffer.push(at(64, 1.0f)), 64u);  // the 65th
    EXPECT_EQ(buffer.head, 0u);
    EXPECT_EQ(buffer.samples[0].time_ms, 64u);
    EXPECT_EQ(buffer.samples[1].time_ms, 1u);

    EXPECT_EQ(buffer.push(at(65, 2.0f)), 64u);  // the 66th
    EXPECT_EQ(buffer.head, 1u);
    EXPECT_EQ(buffer.samples[1].time_ms, 65u);
    EXPECT_EQ(buffer.samples.size(), 64u);
    EXPECT_EQ(buffer.samples.data(), storage);
}

TEST(PositionBuffer, SingleSampleHeldBeforeAndExtrapolatedAfter) {
    PositionBuffer buffer;
    const PositionSample only = at(1000, 10.0f, 20.0f, 0.5f, 100.0f);
    buffer.push(only);

    EXPECT_EQ(buffer.sample_at(0), only);
    EXPECT_EQ(buffer.sample_at(999), only);

    // 500 ms later, at 100 units/s along heading 0.5.
    const auto later = buffer.sample_at(1500);
    ASSERT_TRUE(later.has_value());
    EXPECT_FLOAT_EQ(later->x, 10.0f + std::cos(0.5f) * 100.0f * 0.5f);
    EXPECT_FLOAT_EQ(later->y, 20.0f + std::sin(0.5f) * 100.0f * 0.5f);
    EXPECT_EQ(later->angle, 0.5f);
    EXPECT_EQ(later->speed, 100.0f);
    EXPECT_EQ(later->time_ms, 1500u);

    // No cap on how far it extrapolates.
    const auto far = buffer.sample_at(1000 + 3'600'000);
    ASSERT_TRUE(far.has_value());
    EXPECT_FLOAT_EQ(far->x, 10.0f + std::cos(0.5f) * 100.0f * 3600.0f);
}

TEST(PositionBuffer, InterpolatesBetweenTheSamplesAroundTheTime) {
    PositionBuffer buffer;
    buffer.push(at(1000, 0.0f, 100.0f, 0.0f, 10.0f));
    buffer.push(at(1100, 50.0f, 200.0f, 1.0f, 30.0f));
    buffer.push(at(1200, 80.0f, 0.0f, 1.0f, 0.0f));

    const auto quarter = buffer.sample_at(1025);
    ASSERT_TRUE(quarter.has_value());
    EXPECT_FLOAT_EQ(quarter->x, 12.5f);
    EXPECT_FLOAT_EQ(quarter->y, 125.0f);
    EXPECT_FLOAT_EQ(quarter->angle, 0.25f);
    EXPECT_FLOAT_EQ(quarter->speed, 15.0f);
    EXPECT_EQ(quarter->time_ms, 1025u);

    // Exactly on a sample with a later one: that sample's values, f = 0,
    // stamped with the requested time.
    const auto exact = buffer.sample_at(1100);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(*exact, at(1100, 50.0f, 200.0f, 1.0f, 30.0f));

    // Exactly on the newest sample: extrapolation over zero seconds.
    EXPECT_EQ(buffer.sample_at(1200), at(1200, 80.0f, 0.0f, 1.0f, 0.0f));
}

TEST(PositionBuffer, AngleTurnsTheShortWayAndIsNotWrappedAgain) {
    PositionBuffer buffer;
    buffer.push(at(0, 0.0f, 0.0f, 3.0f));
    buffer.push(at(1000, 0.0f, 0.0f, -3.0f));
    const float d = wrap_angle(-3.0f - 3.0f);
    EXPECT_NEAR(d, 0.2831853f, 1e-6f);

    const auto part = buffer.sample_at(750);
    ASSERT_TRUE(part.has_value());
    EXPECT_FLOAT_EQ(part->angle, 3.0f + d * 0.75f);
    EXPECT_GT(part->angle, kPi);  // through pi, not through zero, and unwrapped

    // Just short of the later sample (at it, the later sample itself would
    // be the previous one): about 3.283, not -3.0.
    const auto end = buffer.sample_at(999);
    ASSERT_TRUE(end.has_value());
    EXPECT_NEAR(end->angle, 3.283f, 1e-3f);
}

TEST(PositionBuffer, InfiniteOrHugeReportedAnglesDoNotHang) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {inf, -inf, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        PositionBuffer buffer;
        buffer.push(at(0, 0.0f, 0.0f, 0.0f));
        buffer.push(at(100, 10.0f, 0.0f, bad));
        const auto mid = buffer.sample_at(50);
        ASSERT_TRUE(mid.has_value()) << bad;
        EXPECT_FLOAT_EQ(mid->x, 5.0f) << bad;
    }
}

TEST(PositionBuffer, WalksInPushOrderAndStopsAtTheFirstLaterSample) {
    // Out-of-order reports are kept as pushed; the walk acts on the first
    // sample later than t.
    PositionBuffer buffer;
    buffer.push(at(100, 0.0f));
    buffer.push(at(300, 30.0f));
    buffer.push(at(200, 99.0f));
    const auto s = buffer.sample_at(250);
    ASSERT_TRUE(s.has_value());
    EXPECT_FLOAT_EQ(s->x, 22.5f);  // between 100 and 300, ignoring the 200 behind
}

TEST(PositionBuffer, SamplesChronologicallyAcrossTheRingSeam) {
    PositionBuffer buffer = history(70);  // samples at 600 .. 6900 ms remain
    EXPECT_EQ(buffer.head, 5u);

    // Before the oldest remaining sample: the oldest, unchanged.
    EXPECT_EQ(buffer.sample_at(0), at(600, 60.0f));
    // Between index 63 (6300 ms) and index 0 (6400 ms).
    const auto seam = buffer.sample_at(6350);
    ASSERT_TRUE(seam.has_value());
    EXPECT_FLOAT_EQ(seam->x, 635.0f);
    // After the newest (6900 ms, at index head).
    EXPECT_EQ(buffer.sample_at(7000)->x, 690.0f);
}

TEST(PositionBuffer, DelayedSample) {
    PositionBuffer buffer = history(70);  // 600 .. 6900 ms

    // The history reaches back far enough: the position 200 ms ago.
    const auto drawn = buffer.sample_delayed(5050, 200);
    ASSERT_TRUE(drawn.has_value());
    EXPECT_FLOAT_EQ(drawn->x, 485.0f);
    EXPECT_EQ(drawn->time_ms, 4850u);

    // now < oldest + delay: the oldest sample, even though now - delay lies
    // between samples that have already been overwritten.
    EXPECT_EQ(buffer.sample_delayed(750, 200), at(600, 60.0f));
    // A delay larger than now, and a delay that overflows: still the oldest.
    EXPECT_EQ(buffer.sample_delayed(100, 1000), at(600, 60.0f));
    EXPECT_EQ(buffer.sample_delayed(std::numeric_limits<std::uint64_t>::max() - 1,
                                    std::numeric_limits<std::uint64_t>::max()),
              at(600, 60.0f));
    // Exactly at oldest + delay the rule samples at the oldest time.
    EXPECT_EQ(buffer.sample_delayed(800, 200), at(600, 60.0f));
}

// A snapshot may carry head and count that disagree with the samples.
struct Inconsistent {
    const char* what;
    std::size_t len;
    std::uint64_t head;
    std::uint64_t count;
};

class InconsistentBuffer : public ::testing::TestWithParam<Inconsistent> {};

TEST_P(InconsistentBuffer, UsesTheLastValidSamplesInListOrder) {
    const Inconsistent c = GetParam();
    PositionBuffer buffer;
    for (std::size_t i = 0; i < c.len; ++i) {
        buffer.samples.push_back(at(i * 10, static_cast<float>(i)));
    }
    buffer.head = c.head;
    buffer.count = c.count;
    const std::size_t kept = std::min<std::size_t>(c.len, 64);
    const std::size_t first = c.len - kept;

    const auto oldest = buffer.sample_delayed(0, 0);
    ASSERT_TRUE(oldest.has_value());
    EXPECT_EQ(oldest->time_ms, first * 10);
    EXPECT_EQ(buffer.sample_at(1'000'000)->x, static_cast<float>(c.len - 1));

    // The first push rewrites the buffer into the consistent form.
    const std::uint64_t after = buffer.push(at(1'000'000, -1.0f));
    EXPECT_EQ(after, std::min<std::size_t>(kept + 1, 64));
    EXPECT_EQ(buffer.count, after);
    EXPECT_EQ(buffer.samples.size(), after);
    EXPECT_EQ(buffer.samples[static_cast<std::size_t>(buffer.head)].x, -1.0f);
    EXPECT_EQ(buffer.sample_at(2'000'000)->x, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Snapshot, InconsistentBuffer,
                         ::testing::Values(Inconsistent{"count_beyond_samples", 3, 2, 64},
                                           Inconsistent{"head_beyond_samples", 3, 40, 3},
                                           Inconsistent{"count_short_of_samples", 5, 1, 2},
                                           Inconsistent{"full_with_head_out_of_ring", 64, 64, 64},
                                           Inconsistent{"full_with_wrong_count", 64, 10, 7},
                                           Inconsistent{"more_than_a_ring", 100, 63, 64}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(PositionBuffer, EmptyListWithNonZeroCountHoldsNothing) {
    PositionBuffer buffer;
    buffer.head = 17;
    buffer.count = 64;
    EXPECT_FALSE(buffer.sample_at(5).has_value());
    EXPECT_FALSE(buffer.sample_delayed(5, 1).has_value());
    EXPECT_EQ(buffer.push(at(5, 1.0f)), 1u);
    EXPECT_EQ(buffer.head, 0u);
}

}  // namespace
}  // namespace vx
