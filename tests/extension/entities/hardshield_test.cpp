// The hardshield bubble: each Node2D ring gets a start angle and a speed
// once, kept as its "rot_speed" metadata; the angle wraps by 2 pi keeping
// its sign; a speed of another type aborts the frame's call.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/os/random_number_generator.hpp"
#include "extension/entities/hardshield_fx.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;
// The constant is a double, so the float angles are widened before they are compared with it.
constexpr double kTau = 2.0 * std::numbers::pi;

// Builds a bubble by hand instead of from a scene, so each test picks its own ring count, mean and
// deviation and reads the rings back by index.
class HardshieldTest : public ShipTest {
  protected:
    // Mean and deviation are set before any frame has run, because the first frame() is where a
    // ring without "rot_speed" metadata gets its speed. With 0 rings the result is a bubble
    // without children.
    VxHardshieldFx* bubble(float mean, float std_dev, int rings) {
        auto* fx = spawn<VxHardshieldFx>();
        fx->set_mean_speed(mean);
        fx->set_std_dev(std_dev);
        for (int i = 0; i < rings; ++i) fx->add_child(engine::make_object<engine::Node2D>());
        return fx;
    }
    // A ring's index equals its child index, since bubble() adds nothing but the rings, in order.
    engine::Node2D* ring(VxHardshieldFx* fx, int i) {
        return engine::cast_to<engine::Node2D>(fx->get_child(i));
    }
};

// With a deviation of 0 the random part of a sample drops out, so the stored speed can be compared
// exactly with 2.0.
TEST_F(HardshieldTest, ZeroDeviationTurnsEveryRingAtTheMeanSpeed) {
    VxHardshieldFx* fx = bubble(2.0f, 0.0f, 3);
    frame();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ring(fx, i)->get_meta("rot_speed").to<double>(), 2.0) << "ring " << i;
    }
    // From here on each frame adds speed x delta.
    const float before = ring(fx, 1)->get_rotation();
    frame();
    // The start angle is random, so this step may cross a full turn: 6.27 + 2/60 = 6.3033 wraps to
    // about 0.0201. The expected value needs the same remainder as the code under test.
    const double expected = std::fmod(before + 2.0 / 60.0, kTau);
    EXPECT_NEAR(ring(fx, 1)->get_rotation(), expected, 1e-5);
}

TEST_F(HardshieldTest, SpeedsAreNormalAroundTheMeanAndBounded) {
    VxHardshieldFx* fx = bubble(1.0f, 0.5f, 200);
    frame();
    double sum = 0.0;
    for (int i = 0; i < 200; ++i) {
        const double speed = ring(fx, i)->get_meta("rot_speed").to<double>();
        sum += speed;
        // max(u1, 0.0001) caps a sample at sqrt(-2 ln 0.0001) = 4.29 deviations.
        EXPECT_LE(std::abs(speed - 1.0), 4.30 * 0.5) << "ring " << i;
        EXPECT_GE(ring(fx, i)->get_rotation(), 0.0f);
        EXPECT_LT(ring(fx, i)->get_rotation(), kTau);
    }
    // The mean of 200 samples with deviation 0.5 has a standard error of 0.5 / sqrt(200) = 0.035,
    // so 0.15 leaves more than four of those as margin.
    EXPECT_NEAR(sum / 200.0, 1.0, 0.15);
}

// A ring that already has the metadata gets no random start angle. Ring 0 goes from 0.5 to 0.6 in
// one frame, and ring 1 from 1.0 to 0.95 with its integer speed of -3.
TEST_F(HardshieldTest, PresetSpeedKeepsTheSceneAngleAndAnIntReadsAsFloat) {
    VxHardshieldFx* fx = bubble(1.0f, 0.5f, 2);
    ring(fx, 0)->set_rotation(0.5f);
    ring(fx, 0)->set_meta("rot_speed", 6.0);
    ring(fx, 1)->set_rotation(1.0f);
    ring(fx, 1)->set_meta("rot_speed", std::int64_t{-3});
    frame();
    EXPECT_NEAR(ring(fx, 0)->get_rotation(), 0.5 + 6.0 / 60.0, 1e-5);
    EXPECT_NEAR(ring(fx, 1)->get_rotation(), 1.0 - 3.0 / 60.0, 1e-5);
    EXPECT_EQ(ring(fx, 1)->get_meta("rot_speed").get_type(), engine::Variant::INT)
        << "an existing speed is only read";
}

TEST_F(HardshieldTest, NegativeSpeedKeepsTheAngleBetweenMinusTwoPiAndZero) {
    // At -40 rad/s a frame turns the ring by -0.667. A start angle just under 2 pi needs ten such
    // steps to get below zero, which is why the upper bound is checked only after frame 10. The
    // 120 frames add up to about 80 radians, or some twelve wraps.
    VxHardshieldFx* fx = bubble(-40.0f, 0.0f, 1);
    for (int i = 0; i < 120; ++i) {
        frame();
        const float angle = ring(fx, 0)->get_rotation();
        if (i > 10) {
            EXPECT_LE(angle, 0.0f) << "frame " << i;
        }
        EXPECT_GT(angle, -kTau) << "frame " << i;
    }
}

TEST_F(HardshieldTest, OtherChildrenAndEmptyBubblesAreLeftAlone) {
    VxHardshieldFx* fx = bubble(1.0f, 0.5f, 0);
    frame();
    auto* plain = engine::make_object<engine::Node>();
    // A plain Node is no Node2D, so it must get neither metadata nor an error.
    fx->add_child(plain);
    frame();
    EXPECT_FALSE(plain->has_meta("rot_speed"));
    EXPECT_THAT(out->errors(), SizeIs(0));
}

TEST_F(HardshieldTest, ASpeedOfAnotherTypeAbortsTheFrameCall) {
    VxHardshieldFx* fx = bubble(1.0f, 0.5f, 2);
    ring(fx, 0)->set_meta("rot_speed", engine::String("fast"));
    // Ring 1 has a valid speed and would reach 0.2667 if the loop went on past ring 0, so an
    // unchanged 0.25 shows that the abort ended the whole call.
    ring(fx, 1)->set_rotation(0.25f);
    ring(fx, 1)->set_meta("rot_speed", 1.0);
    frame();
    ASSERT_THAT(out->errors(), SizeIs(1));
    EXPECT_THAT(out->errors()[0], HasSubstr("VxHardshieldFx::_process"));
    EXPECT_THAT(out->errors()[0], HasSubstr("rot_speed"));
    EXPECT_EQ(ring(fx, 1)->get_rotation(), 0.25f) << "the call ended at the bad ring";
    // Fixed by a script, the bubble turns again.
    ring(fx, 0)->set_meta("rot_speed", 0.0);
    out->clear();
    frame();
    EXPECT_THAT(out->errors(), SizeIs(0));
    EXPECT_NEAR(ring(fx, 1)->get_rotation(), 0.25 + 1.0 / 60.0, 1e-5);
}

}  // namespace
}  // namespace vx::shiptest
