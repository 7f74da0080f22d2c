/*
 * Steps a 64-bit linear congruential state and scrambles it into 32-bit outputs, from which the
 * wider, floating-point and ranged draws are built. Each draw moves the state on, so a sequence
 * repeats only when the same calls follow the same seed in the same order. The free functions
 * share one instance, so a draw by one caller changes what the next caller gets.
 */
#include "engine/os/random_number_generator.hpp"

#include <chrono>
#include <random>
#include <utility>

namespace engine {

namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

std::uint64_t entropy_seed() {
    std::random_device device;
    const std::uint64_t hi = device();
    const std::uint64_t lo = device();
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Mixing in the clock lets seeds differ between runs even where random_device is
    // deterministic, which the standard permits.
    return ((hi << 32) | lo) ^ now;
}

}  // namespace

RandomNumberGenerator::RandomNumberGenerator() {
    randomize();
}

void RandomNumberGenerator::set_seed(std::uint64_t seed) {
    seed_ = seed;
    // The first step turns the zero state into kIncrement, and the second carries the added seed
    // into the high bits. Output comes from the high bits of the old state, so without the second
    // step neighbouring seeds would often start with the same value. Both results are discarded.
    state_ = 0;
    randi();
    state_ += seed;
    randi();
}

void RandomNumberGenerator::randomize() {
    set_seed(entropy_seed());
}

std::uint32_t RandomNumberGenerator::randi() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    // The top five bits of the old state give a rotation of 0 to 31.
    const auto rot = static_cast<std::uint32_t>(old >> 59U);
    // The mask turns a left shift of 32, undefined for a 32-bit value, into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

std::uint64_t RandomNumberGenerator::next_u64() {
    // A separate statement fixes which draw is the high half; the operands of one expression could
    // be evaluated in either order.
    const std::uint64_t hi = randi();
    return (hi << 32) | randi();
}

double RandomNumberGenerator::randf() {
    return static_cast<double>(randi() >> 8) * (1.0 / 16777216.0);
}

double RandomNumberGenerator::randf_range(double from, double to) {
    return from + randf() * (to - from);
}

std::int64_t RandomNumberGenerator::randi_range(std::int64_t from, std::int64_t to) {
    if (from > to) std::swap(from, to);
    // The span in unsigned arithmetic, so INT64_MIN..INT64_MAX does not overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
    std::uint64_t offset = 0;
    // Here span + 1 would wrap to 0 and the modulo would divide by zero, but any 64-bit draw
    // already fits.
    if (span == UINT64_MAX) {
        offset = next_u64();
    } else {
        // For 1..6 the count is 6 and 2^64 % 6 is 4, so limit is UINT64_MAX - 4 and the top four
        // draws are repeated. A count that is a power of two rejects nothing.
        const std::uint64_t count = span + 1;
        // Reject the top partial bucket so every value is equally likely.
        const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % count + 1) % count;
        std::uint64_t draw = next_u64();
        while (draw > limit) draw = next_u64();
        offset = draw % count;
    }
    // The unsigned sum wraps as needed: from -3 with offset 5 gives 2.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(from) + offset);
}

RandomNumberGenerator& global_rng() {
    static RandomNumberGenerator instance;
    return instance;
}

double randf() {
    return global_rng().randf();
}
double randf_range(double from, double to) {
    return global_rng().randf_range(from, to);
}
std::int64_t randi() {
    return global_rng().randi();
}
std::int64_t randi_range(std::int64_t from, std::int64_t to) {
    return global_rng().randi_range(from, to);
}
void seed(std::uint64_t seed) {
    global_rng().set_seed(seed);
}
void randomize() {
    global_rng().randomize();
}

}  // namespace engine
