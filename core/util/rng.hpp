#pragma once

#include <cstdint>

namespace vx {

// A small, fast pseudo-random generator of the wyrand kind. The simulation
// keeps one per thread (thread_rng) and draws from it for respawn headings,
// flare decoys and the upkeep checks of cloak and stealth. It is independent
// of any hash seeding.
class Wyrand {
public:
    explicit Wyrand(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next_u64();
    // Uniform in [0, 1): the top 24 bits as a fraction, so every value is an
    // exact float and 1.0 can never come out.
    float next_f32();
    bool next_bool();

    void reseed(std::uint64_t seed) { state_ = seed; }

private:
    std::uint64_t state_;
};

// The calling thread's generator, seeded from a random source on first use.
Wyrand& thread_rng();

// Puts the calling thread's generator into a known state (tests).
void reseed_thread_rng(std::uint64_t seed);

}  // namespace vx
