/*
 * Keeps entries in insertion order in a vector, with a hash index from key to position so that
 * lookups need no scan. Whatever adds or removes entries must update both containers, since get
 * trusts the index to name the right entry. Copies of a Dictionary share one Data, and duplicate
 * fills a new one through set.
 */
#include "engine/variant/dictionary.hpp"

#include <unordered_map>

#include "engine/variant/variant.hpp"

namespace engine {

struct Dictionary::Data {
    std::vector<Entry> entries;
    std::unordered_map<Variant, std::size_t, VariantHasher, VariantKeyEqual> index;
};

Dictionary::Dictionary() : data_(std::make_shared<Data>()) {}

std::size_t Dictionary::size() const { return data_->entries.size(); }

bool Dictionary::has(const Variant& key) const { return data_->index.contains(key); }

Variant Dictionary::get(const Variant& key, const Variant& fallback) const {
    // The fallback stands in only for an absent key; a key stored with nil yields nil.
    auto it = data_->index.find(key);
    return it == data_->index.end() ? fallback : data_->entries[it->second].second;
}

Variant Dictionary::get(const Variant& key) const { return get(key, Variant()); }

void Dictionary::set(const Variant& key, const Variant& value) {
    auto it = data_->index.find(key);
    if (it != data_->index.end()) {
        // Overwriting keeps the entry's place in the order, so the index needs no change.
        data_->entries[it->second].second = value;
        return;
    }
    // The size is read before the append, making it the new entry's position: with 2 entries
    // stored, the new key maps to 2.
    data_->index.emplace(key, data_->entries.size());
    data_->entries.emplace_back(key, value);
}

bool Dictionary::erase(const Variant& key) {
    auto it = data_->index.find(key);
    if (it == data_->index.end()) return false;
    std::size_t at = it->second;
    data_->index.erase(it);
    data_->entries.erase(data_->entries.begin() + static_cast<std::ptrdiff_t>(at));
    // Later entries have moved down by one, so their stored positions must follow: erasing
    // position 1 of 4 turns 2 and 3 into 1 and 2. Erasing therefore visits the whole index.
    for (auto& [k, i] : data_->index) {
        if (i > at) --i;
    }
    return true;
}

void Dictionary::clear() {
    data_->entries.clear();
    data_->index.clear();
}

Array Dictionary::keys() const {
    Array out;
    for (const auto& [key, value] : data_->entries) out.push_back(key);
    return out;
}

Array Dictionary::values() const {
    Array out;
    for (const auto& [key, value] : data_->entries) out.push_back(value);
    return out;
}

// Even a deep copy takes keys as they are; only array and dictionary values are duplicated,
// recursively.
Dictionary Dictionary::duplicate(bool deep) const {
    Dictionary copy;
    for (const auto& [key, value] : data_->entries) {
        if (deep && value.get_type() == Variant::ARRAY) {
            copy.set(key, value.get_if<Array>()->duplicate(true));
        } else if (deep && value.get_type() == Variant::DICTIONARY) {
            copy.set(key, value.get_if<Dictionary>()->duplicate(true));
        } else {
            copy.set(key, value);
        }
    }
    return copy;
}

bool Dictionary::operator==(const Dictionary& other) const {
    return Variant(*this) == Variant(other);
}

std::size_t Dictionary::hash() const { return Variant(*this).hash(); }

std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const {
    return data_->entries.cbegin();
}
std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const {
    return data_->entries.cend();
}

}  // namespace engine
