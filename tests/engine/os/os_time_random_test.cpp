// The clock, the environment and the global random generator.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/os/os.hpp"
#include "engine/os/random_number_generator.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_capture.hpp"

namespace enginetest {
namespace {

using engine::RandomNumberGenerator;

// Checks the clock, the environment and the random generator. Time and OS are process-wide
// singletons, and engine::seed and engine::randf share one global generator, so what a test does
// to them outlasts it. RandomNumberGenerator objects each keep their own sequence. Ticks never run
// back, even when the clock source changes, so a large manual value still shows after the return
// to the system clock.
TEST(TimeTest, ManualClockMovesOnlyWhenAdvancedAndNeverRunsBack) {
    engine::Time* time = engine::Time::get_singleton();
    time->use_manual_clock(5000);
    EXPECT_EQ(time->get_ticks_usec(), 5000u);
    EXPECT_EQ(time->get_ticks_msec(), 5u);
    time->advance_manual_clock(1999);
    // 5000 + 1999 = 6999 microseconds, which is 6 ms because the division rounds down.
    EXPECT_EQ(time->get_ticks_msec(), 6u);
    time->use_manual_clock(1'000'000'000'000);  // far ahead of the real clock
    time->use_system_clock();
    EXPECT_GE(time->get_ticks_usec(), 1'000'000'000'000u);

    engine::OutputCapture out;
    // The system clock is in use again, so this call only gives a warning.
    time->advance_manual_clock(1);
    EXPECT_EQ(out->warnings().size(), 1u);
}

TEST(OsTest, EnvironmentVariables) {
    engine::OS* os = engine::OS::get_singleton();
    os->set_environment("VX_TEST_VARIABLE", "/tmp/config.json");
    EXPECT_TRUE(os->has_environment("VX_TEST_VARIABLE"));
    EXPECT_EQ(os->get_environment("VX_TEST_VARIABLE"), "/tmp/config.json");
    os->set_environment("VX_TEST_VARIABLE", "");
    // An empty value and an unset variable both read as "", so only has_environment can tell them
    // apart.
    EXPECT_TRUE(os->has_environment("VX_TEST_VARIABLE")) << "set to empty is still set";
    os->unset_environment("VX_TEST_VARIABLE");
    EXPECT_FALSE(os->has_environment("VX_TEST_VARIABLE"));
    EXPECT_EQ(os->get_environment("VX_TEST_VARIABLE"), "");

    engine::OutputCapture out;
    // "=" separates name from value in the environment and cannot be part of a name. This name and
    // the empty one below are each refused with an error, and no shortened "BAD" is left behind.
    os->set_environment("BAD=NAME", "x");
    os->set_environment("", "x");
    EXPECT_EQ(out->errors().size(), 2u);
    EXPECT_FALSE(os->has_environment("BAD"));
    EXPECT_FALSE(os->get_executable_path().empty());
}

TEST(RandomTest, SeedingRepeatsTheSequence) {
    RandomNumberGenerator a(42);
    RandomNumberGenerator b(42);
    RandomNumberGenerator c(43);
    bool differs = false;
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t x = a.randi();
        EXPECT_EQ(x, b.randi());
        // One equal draw from two seeds could be chance, so a single difference in 16 draws is
        // enough. After the first difference the || no longer draws from c.
        differs = differs || x != c.randi();
    }
    EXPECT_TRUE(differs);

    engine::seed(7);
    const double first = engine::randf();
    engine::seed(7);
    // The same seed must give exactly the same value, so no tolerance is used.
    EXPECT_EQ(engine::randf(), first);
}

TEST(RandomTest, RangesAreRespected) {
    RandomNumberGenerator rng(1);
    std::set<std::int64_t> small;
    for (int i = 0; i < 2000; ++i) {
        const double f = rng.randf();
        ASSERT_GE(f, 0.0);
        // A double just below 1, such as 1 - 2^-30, would round up to 1.0f when narrowed.
        ASSERT_LT(static_cast<float>(f), 1.0f) << "below 1 even as a 32-bit float";
        const std::int64_t guest = rng.randi_range(10000, 99999);
        ASSERT_GE(guest, 10000);
        ASSERT_LE(guest, 99999);
        small.insert(rng.randi_range(3, 1));  // bounds in either order
        const double r = rng.randf_range(0.3, 1.2);
        // Float ranges leave out the upper bound, while the integer ranges above include both
        // ends.
        ASSERT_GE(r, 0.3);
        ASSERT_LT(r, 1.2);
    }
    // With a fixed seed and 2000 draws, every value from 1 to 3 must turn up, both ends included.
    EXPECT_EQ(small, (std::set<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(rng.randi_range(5, 5), 5);
    EXPECT_EQ(rng.randf_range(2.0, 2.0), 2.0);
    // This range holds 2^64 values, a count that does not fit in 64 bits and would wrap to 0.
    rng.randi_range(INT64_MIN, INT64_MAX);  // the whole range, without overflow
    EXPECT_EQ(rng.randi_range(INT64_MAX, INT64_MAX), INT64_MAX);
}

}  // namespace
}  // namespace enginetest
