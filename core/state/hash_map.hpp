#pragma once

#include <unordered_map>

#include "core/state/keyed_hash.hpp"

namespace vx {

// A hash map of the zone state: a standard unordered map whose hash function
// gets fresh random keys with every map (see KeyedHash).
//
// Equality compares contents only. The standard container's own comparison
// cannot be used: it may look up one map's elements with the other map's
// cached hash codes, which mismatches as soon as the two maps were keyed
// differently, so two maps with equal contents compare unequal.
template <class Key, class Value>
class HashMap : public std::unordered_map<Key, Value, KeyedHash> {
public:
    using Base = std::unordered_map<Key, Value, KeyedHash>;
    using Base::Base;

    friend bool operator==(const HashMap& a, const HashMap& b) {
        if (a.size() != b.size()) return false;
        for (const auto& [key, value] : a) {
            const auto found = b.find(key);
            if (found == b.end() || !(found->second == value)) return false;
        }
        return true;
    }
};

}  // namespace vx
