/*
 * Pins down the edge behaviour of wrap_angle and saturating_cast. Wrapping is compared bit for bit
 * with a plain loop for moderate angles, and by range alone for huge ones. The casts are probed on
 * both sides of the integer limits.
 */
#include "core/util/math.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace vx {
namespace {

// The reference rule, run without any shortcut.
float reference_wrap(float a) {
    while (a > kPi) a -= kTau;
    while (a < -kPi) a += kTau;
    // Both bounds are inclusive, so kPi and -kPi come back as they are. Infinite input would loop
    // forever, since subtracting kTau leaves it infinite.
    return a;
}

TEST(WrapAngle, MatchesThePlainLoopBitForBit) {
    const float cases[] = {0.0f, -0.0f, 1.0f, kPi, -kPi, 3.1415928f, -3.1415928f, 4.0f, -4.0f,
                           6.2831855f, 7.0f, -7.0f, 100.0f, -100.0f, 12345.678f, -65535.0f, 1e-30f};
    for (float a : cases) {
        // Comparing bits tells -0.0f from 0.0f, which == treats as equal.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(wrap_angle(a)), std::bit_cast<std::uint32_t>(reference_wrap(a)))
            << a;
    }
}

TEST(WrapAngle, PiItselfStays) {
    EXPECT_EQ(wrap_angle(kPi), kPi);
    EXPECT_EQ(wrap_angle(-kPi), -kPi);
}

TEST(WrapAngle, NonFiniteComesBackUnchanged) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(wrap_angle(inf), inf);
    EXPECT_EQ(wrap_angle(-inf), -inf);
    EXPECT_TRUE(std::isnan(wrap_angle(std::numeric_limits<float>::quiet_NaN())));
}

TEST(WrapAngle, HugeValuesEndInRange) {
    // Near 3e9 neighbouring floats are 256 apart, so subtracting kTau changes nothing and the
    // reference loop would not end.
    const float cases[] = {1e8f, -1e8f, 3e9f, -3e38f, std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::lowest()};
    for (float a : cases) {
        const float w = wrap_angle(a);
        EXPECT_GE(w, -kPi) << a;
        EXPECT_LE(w, kPi) << a;
    }
}

TEST(SaturatingCast, TruncatesSaturatesAndMapsNanToZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(saturating_cast<std::int32_t>(2.9f), 2);
    EXPECT_EQ(saturating_cast<std::int32_t>(-2.9f), -2);
    EXPECT_EQ(saturating_cast<std::int32_t>(nan), 0);
    EXPECT_EQ(saturating_cast<std::int32_t>(inf), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(saturating_cast<std::int32_t>(-inf), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(saturating_cast<std::int32_t>(2147483648.0f), std::numeric_limits<std::int32_t>::max());
    // This is -2^31, exactly the lowest int32, while +2^31 above is one past the maximum and
    // saturates.
    EXPECT_EQ(saturating_cast<std::int32_t>(-2147483648.0f), std::numeric_limits<std::int32_t>::min());
    // The largest float below 2^31, so it converts exactly.
    EXPECT_EQ(saturating_cast<std::int32_t>(2147483520.0f), 2147483520);
    EXPECT_EQ(saturating_cast<std::uint8_t>(300.0f), 255);
    EXPECT_EQ(saturating_cast<std::uint8_t>(-1.0f), 0);
    EXPECT_EQ(saturating_cast<std::uint8_t>(254.99f), 254);
    EXPECT_EQ(saturating_cast<std::int64_t>(1e30f), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(saturating_cast<std::int64_t>(-1e30f), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(saturating_cast<std::uint64_t>(1e30f), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(saturating_cast<std::uint64_t>(-5.0f), 0u);
}

}  // namespace
}  // namespace vx
