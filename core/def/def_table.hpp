#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vx {

// One kind's definitions, keyed by id. Records are kept in the order their
// ids were first registered, with a hash index beside them: iteration is
// therefore deterministic, which fixes the tie-breaks of the default
// loadouts, and a registration under an id already present replaces that
// record in place. Lookups and iteration never modify anything, so a built
// table can be read from several threads at once.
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
        auto found = index_.find(std::string_view(def.id));
        if (found != index_.end()) {
            records_[found->second] = std::move(def);
            return;
        }
        index_.emplace(def.id, records_.size());
        records_.push_back(std::move(def));
    }

    // The record stored under exactly this id (byte comparison), or null.
    const Def* find(std::string_view id) const {
        auto found = index_.find(id);
        return found == index_.end() ? nullptr : &records_[found->second];
    }

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }

    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

    IdRange ids() const { return IdRange(records_); }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    std::vector<Def> records_;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

}  // namespace vx
