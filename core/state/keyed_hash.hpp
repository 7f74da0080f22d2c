#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/def/identities.hpp"

namespace vx {

// The hash function of every hash map and set of the zone state. Each
// instance draws its own pair of keys when it is created, so every map gets
// keys of its own (a copied map keeps its original's keys), and no code can
// come to rely on an iteration order. The keys come from a process-wide
// source of their own, never from the simulation's random generator, whose
// sequence of draws is part of the game's behaviour.
class KeyedHash {
public:
    KeyedHash();

    std::size_t operator()(std::uint64_t value) const;
    std::size_t operator()(std::string_view text) const;
    std::size_t operator()(const CombatId& id) const;

    std::uint64_t key0() const { return key0_; }
    std::uint64_t key1() const { return key1_; }

private:
    std::uint64_t key0_;
    std::uint64_t key1_;
};

}  // namespace vx
