#include "core/state/keyed_hash.hpp"

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>

namespace vx {

namespace {

constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15ULL;
constexpr std::uint64_t kSecret = 0xe7037ed1a0b428dbULL;

std::uint64_t splitmix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Multiplies to 128 bits and folds the halves: the mixing step of the
// wyhash family.
std::uint64_t mum(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product =
        static_cast<unsigned __int128>(a) * static_cast<unsigned __int128>(b);
    return static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
}

std::uint64_t process_seed() {
    std::random_device device;
    const std::uint64_t hi = device();
    const std::uint64_t lo = device();
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return ((hi << 32) | lo) ^ now;
}

// Distinct for every call: splitmix is a bijection, fed a new counter value
// each time.
std::uint64_t next_key() {
    static const std::uint64_t seed = process_seed();
    static std::atomic<std::uint64_t> counter{0};
    return splitmix(seed + kGolden * counter.fetch_add(1, std::memory_order_relaxed));
}

}  // namespace

KeyedHash::KeyedHash() : key0_(next_key()), key1_(next_key()) {}

std::size_t KeyedHash::operator()(std::uint64_t value) const {
    return static_cast<std::size_t>(mum(value ^ key0_, key1_ ^ kSecret));
}

std::size_t KeyedHash::operator()(std::string_view text) const {
    std::uint64_t h = key0_ ^ (text.size() * kGolden);
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        h = mum(h ^ word, key1_ ^ kSecret);
    }
    std::uint64_t tail = 0;
    if (at < text.size()) std::memcpy(&tail, text.data() + at, text.size() - at);
    return static_cast<std::size_t>(mum(h ^ tail, key1_ ^ kGolden));
}

std::size_t KeyedHash::operator()(const CombatId& id) const {
    // Equal ids must hash alike: a station's id compares by owner variant,
    // owner id and seq, the other kinds by their one id.
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (const auto* player = std::get_if<CombatId::Player>(&id.value)) {
        a = player->id;
    } else if (const auto* ai = std::get_if<CombatId::Ai>(&id.value)) {
        a = ai->id;
    } else if (const auto* station = std::get_if<CombatId::Station>(&id.value)) {
        a = station->base.owner.id();
        b = (static_cast<std::uint64_t>(station->base.owner.tag()) << 32) | station->base.seq;
    }
    const std::uint64_t kind = id.value.index();
    return static_cast<std::size_t>(
        mum(mum(a ^ key0_, kind ^ key1_ ^ kSecret) ^ b, key1_ ^ kGolden));
}

}  // namespace vx
