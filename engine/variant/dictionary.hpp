#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Variant;
class Array;

// The engine's map from Variant keys to Variant values, with reference
// semantics (copies share one map) and insertion order: iteration, keys()
// and values() follow the order in which keys were first added, and
// replacing the value of an existing key keeps its place. Keys compare by
// type and value, so the int 1 and the float 1.0 are different keys.
class Dictionary {
public:
    using Entry = std::pair<Variant, Variant>;

    Dictionary();

    std::size_t size() const;
    bool is_empty() const { return size() == 0; }
    bool has(const Variant& key) const;
    // The value under key, or `fallback` when the key is absent.
    Variant get(const Variant& key, const Variant& fallback) const;
    Variant get(const Variant& key) const;
    // Adds the key at the end, or replaces its value in place.
    void set(const Variant& key, const Variant& value);
    // Removes the key; false when it was absent.
    bool erase(const Variant& key);
    void clear();
    Array keys() const;
    Array values() const;
    // A new, independent dictionary; `deep` also copies nested containers.
    Dictionary duplicate(bool deep = false) const;

    bool is_same(const Dictionary& other) const { return data_ == other.data_; }
    // Same keys with equal values, in any order.
    bool operator==(const Dictionary& other) const;
    bool operator!=(const Dictionary& other) const { return !(*this == other); }
    std::size_t hash() const;

    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    struct Data;

private:
    std::shared_ptr<Data> data_;
};

}  // namespace engine
