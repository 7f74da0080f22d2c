#pragma once

#include <unordered_set>

#include "core/state/keyed_hash.hpp"

namespace vx {

// A hash set of the zone state: a standard unordered set whose hash function
// gets fresh random keys with every set (see KeyedHash). Equality compares
// contents only, for the reason given at HashMap.
template <class Key>
class HashSet : public std::unordered_set<Key, KeyedHash> {
public:
    using Base = std::unordered_set<Key, KeyedHash>;
    using Base::Base;

    friend bool operator==(const HashSet& a, const HashSet& b) {
        if (a.size() != b.size()) return false;
        for (const auto& key : a) {
            if (b.find(key) == b.end()) return false;
        }
        return true;
    }
};

}  // namespace vx
