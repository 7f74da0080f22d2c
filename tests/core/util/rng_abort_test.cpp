/*
 * Checks that equal seeds give equal random sequences, in one thread or across two, and that
 * core_abort throws an exception carrying its message, file and line unchanged.
 */
#include "core/util/abort.hpp"
#include "core/util/rng.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace vx {
namespace {

TEST(Wyrand, ReseedRepeatsTheSequence) {
    reseed_thread_rng(42);
    const std::uint64_t a = thread_rng().next_u64();
    const float b = thread_rng().next_f32();
    reseed_thread_rng(42);
    // The draws must come in the same order as before the reseed: first the integer, then the
    // float.
    EXPECT_EQ(thread_rng().next_u64(), a);
    EXPECT_EQ(thread_rng().next_f32(), b);
}

TEST(Wyrand, FloatsStayInUnitInterval) {
    Wyrand rng(7);
    for (int i = 0; i < 100000; ++i) {
        const float f = rng.next_f32();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST(Wyrand, EachThreadHasItsOwnGenerator) {
    reseed_thread_rng(1);
    const std::uint64_t here = thread_rng().next_u64();
    std::uint64_t there = 0;
    std::thread t([&] {
        reseed_thread_rng(1);
        there = thread_rng().next_u64();
    });
    // Joining first makes the other thread's write to there visible before it is read.
    t.join();
    EXPECT_EQ(here, there);
    reseed_thread_rng(1);
    EXPECT_EQ(thread_rng().next_u64(), here);
}

TEST(CoreAbort, CarriesMessageAndPlace) {
    try {
        core_abort("Invalid definition ID.", "def/registry", 90);
        // Reached only if core_abort returns instead of throwing.
        FAIL() << "core_abort returned";
    } catch (const CoreAbort& e) {
        EXPECT_EQ(e.message(), "Invalid definition ID.");
        EXPECT_STREQ(e.what(), "Invalid definition ID.");
        EXPECT_EQ(e.file(), "def/registry");
        EXPECT_EQ(e.line(), 90);
    }
}

}  // namespace
}  // namespace vx
