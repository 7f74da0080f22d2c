#pragma once

#include <cstdint>

namespace engine {

// A seedable pseudo-random generator (PCG32, XSH-RR output). The engine keeps
// one global instance behind the free functions below, which is what game code
// means by "the engine's random generator"; it starts from a random seed, and
// tests seed it to get a reproducible sequence.
class RandomNumberGenerator {
  public:
    RandomNumberGenerator();
    explicit RandomNumberGenerator(std::uint64_t seed) { set_seed(seed); }

    // Restarts the sequence: the same seed always gives the same values.
    void set_seed(std::uint64_t seed);
    std::uint64_t get_seed() const { return seed_; }
    // Seeds from a random source (time and the system's entropy).
    void randomize();

    // Uniform over the full 32-bit range.
    std::uint32_t randi();
    // Uniform in [0, 1): a multiple of 2^-24, so the value stays below 1.0 even
    // after conversion to a 32-bit float.
    double randf();
    // from + randf() * (to - from); from == to gives from.
    double randf_range(double from, double to);
    // Uniform over the integers from..to, both included, without modulo bias;
    // the bounds may come in either order and span the whole 64-bit range.
    std::int64_t randi_range(std::int64_t from, std::int64_t to);

  private:
    std::uint64_t next_u64();

    std::uint64_t seed_ = 0;
    std::uint64_t state_ = 0;
};

// The global generator and its shortcuts.
RandomNumberGenerator& global_rng();
double randf();
double randf_range(double from, double to);
std::int64_t randi();
std::int64_t randi_range(std::int64_t from, std::int64_t to);
void seed(std::uint64_t seed);
void randomize();

}  // namespace engine
