#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

// One kind's definitions, keyed by id. Records are kept in the order their
// ids were first registered, with a hash index beside them: iteration is
// therefore deterministic, which fixes the tie-breaks of the default
// loadouts, and a registration under an id already present replaces that
// record in place. Lookups and iteration never modify anything, so a built
// table can be read from several threads at once.
//
// Every ship's definitions are looked up by id on every tick, so the index
// is a flat open-addressing table (a slot holds the id's hash and the
// record's position; the id itself is compared on the record), which costs
// a hash of the id and usually one probe.
template <class Def>
class DefTable {
  public:
    // Iterates the ids of the table, in record order, as the records' own
    // id strings.
    class IdRange {
      public:
        class iterator {
          public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::string;
            using difference_type = std::ptrdiff_t;
            using pointer = const std::string*;
            using reference = const std::string&;

            iterator() = default;
            explicit iterator(typename std::vector<Def>::const_iterator it) : it_(it) {}

            reference operator*() const { return it_->id; }
            pointer operator->() const { return &it_->id; }
            iterator& operator++() {
                ++it_;
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++it_;
                return old;
            }
            bool operator==(const iterator&) const = default;

          private:
            typename std::vector<Def>::const_iterator it_{};
        };

        explicit IdRange(const std::vector<Def>& records) : records_(&records) {}

        iterator begin() const { return iterator(records_->begin()); }
        iterator end() const { return iterator(records_->end()); }
        std::size_t size() const { return records_->size(); }
        bool empty() const { return records_->empty(); }

      private:
        const std::vector<Def>* records_;
    };

    // Stores the record under a copy of its id; a record already stored
    // under that id is replaced and keeps its position.
    void insert(Def def) {
        const std::uint64_t hash = hash_id(def.id);
        if (const Def* found = find(def.id, hash)) {
            records_[static_cast<std::size_t>(found - records_.data())] = std::move(def);
            return;
        }
        records_.push_back(std::move(def));
        // At most half full, so probe runs stay short.
        if (2 * records_.size() > slots_.size()) {
            rehash(std::max<std::size_t>(16, 4 * records_.size()));
        } else {
            place(hash, records_.size() - 1);
        }
    }

    // The record stored under exactly this id (byte comparison), or null.
    const Def* find(std::string_view id) const { return find(id, hash_id(id)); }

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }

    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

    IdRange ids() const { return IdRange(records_); }

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t record = kEmpty;
    };
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

    // Eight bytes at a time, each word folded in with a 64 x 64 -> 128-bit
    // multiply (the mixing step of the wyhash family): a typical id of 10 to
    // 20 bytes costs three multiplies. The ids are the game's own content,
    // so the hash needs no secret key.
    static std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
    }
    static std::uint64_t hash_id(std::string_view id) {
        constexpr std::uint64_t kSeed = 0xa0761d6478bd642fULL;
        constexpr std::uint64_t kMul = 0xe7037ed1a0b428dbULL;
        std::uint64_t hash = kSeed ^ id.size();
        std::size_t at = 0;
        for (; at + 8 <= id.size(); at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, id.data() + at, 8);
            hash = mix(hash ^ word, kMul);
        }
        if (at < id.size()) {
            std::uint64_t word = 0;
            for (std::size_t i = at; i < id.size(); ++i) {
                word |= static_cast<std::uint64_t>(static_cast<unsigned char>(id[i])) << (8 * (i - at));
            }
            hash = mix(hash ^ word, kMul);
        }
        return mix(hash, kSeed);
    }

    const Def* find(std::string_view id, std::uint64_t hash) const {
        if (slots_.empty()) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.record == kEmpty) return nullptr;
            if (slot.hash == hash && records_[slot.record].id == id) return &records_[slot.record];
        }
    }

    void place(std::uint64_t hash, std::size_t record) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::size_t>(hash) & mask;
        while (slots_[at].record != kEmpty) at = (at + 1) & mask;
        slots_[at] = Slot{hash, record};
    }

    // Rebuilds the index with at least `size` slots (rounded up to a power
    // of two).
    void rehash(std::size_t size) {
        std::size_t power = 1;
        while (power < size) power *= 2;
        slots_.assign(power, Slot{});
        for (std::size_t i = 0; i < records_.size(); ++i) place(hash_id(records_[i].id), i);
    }

    std::vector<Def> records_;
    std::vector<Slot> slots_;  // a power of two in size, or empty
};

}  // namespace vx
