/*
 * Advances a 64-bit state and hashes it into each draw, with one lazily seeded generator per
 * thread.
 */
#include "core/util/rng.hpp"

#include <chrono>
#include <random>

namespace vx {

std::uint64_t Wyrand::next_u64() {
    // The increment is odd, so the state takes all 2^64 values before repeating.
    state_ += 0xa0761d6478bd642fULL;
    const unsigned __int128 product =
        static_cast<unsigned __int128>(state_) * static_cast<unsigned __int128>(state_ ^ 0xe7037ed1a0b428dbULL);
    return static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
}

float Wyrand::next_f32() {
    return static_cast<float>(next_u64() >> 40) * (1.0f / 16777216.0f);
}

bool Wyrand::next_bool() { return (next_u64() >> 63) != 0; }

namespace {
std::uint64_t fresh_seed() {
    std::random_device device;
    const std::uint64_t hi = device();
    const std::uint64_t lo = device();
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The clock still varies the seed where random_device is deterministic, which the standard
    // permits.
    return ((hi << 32) | lo) ^ now;
}
}  // namespace

Wyrand& thread_rng() {
    thread_local Wyrand rng(fresh_seed());
    return rng;
}

// On a thread's first use, the random seeding runs and is then overwritten.
void reseed_thread_rng(std::uint64_t seed) { thread_rng().reseed(seed); }

}  // namespace vx
