#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/object/object_id.hpp"

namespace engine {

class Control;
class SceneTree;

// The frame's pending layout work: controls whose minimum size may have
// changed and containers that must place their children again. Changes
// queue work here instead of laying out at once, so that many changes in
// one frame cost one layout; the scene tree runs the queue once per frame,
// after the process pass (and its deferred calls and frees), before drawing.
//
// Running it repeats until nothing is left: a minimum that changed makes the
// parent container update its own minimum and re-sort; a sort resizes
// children, and resized containers sort in turn (parents before children).
// Layouts that keep changing themselves stop after a bounded number of
// rounds with a warning, so a faulty layout never hangs the frame.
class LayoutQueue {
  public:
    static LayoutQueue* get_singleton();

    // Called by Control::update_minimum_size and Container::queue_sort
    // (which keep the flags that prevent duplicates).
    void queue_minimum_size(Control& control);
    void queue_sort(Control& container);

    // Runs everything queued for controls inside `tree` until settled (at
    // most kMaxRounds rounds). Entries of freed controls, or of controls no
    // longer in `tree`, are dropped.
    void flush(SceneTree& tree);
    bool is_empty() const { return minimum_sizes_.empty() && sorts_.empty(); }
    // Drops everything queued (a test starting afresh).
    void clear();

    // How many container sorts ran since the start (diagnostics and tests:
    // a frame that changed nothing sorts nothing).
    std::uint64_t get_sort_count() const { return sort_count_; }

    static constexpr int kMaxRounds = 64;
    // Entries one round runs at most, of each kind.
    static constexpr std::size_t kRoundBudget = 1u << 20;

  private:
    // Sorts wait in a heap keyed by depth in the tree, so parents sort first.
    using SortEntry = std::pair<std::size_t, ObjectId>;

    std::vector<ObjectId> minimum_sizes_;
    std::vector<SortEntry> sorts_;
    std::uint64_t sort_count_ = 0;
};

}  // namespace engine
