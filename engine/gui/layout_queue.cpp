#include "engine/gui/layout_queue.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>

#include "engine/gui/container.hpp"
#include "engine/object/object_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

namespace {

std::size_t depth_of(const Node& node) {
    std::size_t depth = 0;
    for (const Node* up = node.get_parent(); up; up = up->get_parent()) ++depth;
    return depth;
}

// Heap order: the shallowest entry first.
bool deeper(const std::pair<std::size_t, ObjectId>& a, const std::pair<std::size_t, ObjectId>& b) {
    return a.first > b.first;
}

}  // namespace

LayoutQueue* LayoutQueue::get_singleton() {
    static LayoutQueue queue;
    return &queue;
}

void LayoutQueue::queue_minimum_size(Control& control) {
    minimum_sizes_.push_back(control.get_instance_id());
}

void LayoutQueue::queue_sort(Control& control) {
    auto* container = cast_to<Container>(&control);
    if (!container || container->sort_queued_) return;
    container->sort_queued_ = true;
    sorts_.emplace_back(depth_of(*container), container->get_instance_id());
    std::push_heap(sorts_.begin(), sorts_.end(), deeper);
}

void LayoutQueue::clear() {
    for (const ObjectId id : minimum_sizes_) {
        if (auto* control = cast_to<Control>(ObjectDB::get_instance(id)))
            control->minimum_size_update_queued_ = false;
    }
    for (const auto& [depth, id] : sorts_) {
        if (auto* container = cast_to<Container>(ObjectDB::get_instance(id)))
            container->sort_queued_ = false;
    }
    minimum_sizes_.clear();
    sorts_.clear();
}

void LayoutQueue::flush(SceneTree& tree) {
    for (int round = 0; round < kMaxRounds && !is_empty(); ++round) {
        // Each control runs at most once of each kind per round: one that
        // queues itself again while running (a control growing its own
        // minimum whenever it is resized) waits for the next round, so such
        // a layout advances one step a round instead of looping inside one.
        std::unordered_set<ObjectId> ran;
        std::vector<ObjectId> next_round;
        // Minimum sizes first: they decide what the sorts hand out. Each
        // batch is taken out before it runs, since running an entry queues
        // its parent's; what is left of the round's budget also waits.
        std::size_t budget = kRoundBudget;
        std::vector<ObjectId> batch;
        while (!minimum_sizes_.empty() && budget > 0) {
            batch.swap(minimum_sizes_);
            for (const ObjectId id : batch) {
                if (budget == 0) {
                    minimum_sizes_.push_back(id);
                    continue;
                }
                if (!ran.insert(id).second) {
                    next_round.push_back(id);
                    continue;
                }
                --budget;
                auto* control = cast_to<Control>(ObjectDB::get_instance(id));
                if (!control) continue;
                if (control->get_tree() != &tree) {
                    control->minimum_size_update_queued_ = false;
                    continue;
                }
                control->flush_minimum_size_change();
            }
            batch.clear();
        }
        minimum_sizes_.insert(minimum_sizes_.end(), next_round.begin(), next_round.end());
        // Then the sorts, parents first; a sort that resizes a child
        // container queues it deeper, so it runs in this same pass.
        ran.clear();
        std::vector<std::pair<std::size_t, ObjectId>> sorts_next_round;
        budget = kRoundBudget;
        while (!sorts_.empty() && budget > 0) {
            --budget;
            std::pop_heap(sorts_.begin(), sorts_.end(), deeper);
            const std::pair<std::size_t, ObjectId> entry = sorts_.back();
            sorts_.pop_back();
            auto* container = cast_to<Container>(ObjectDB::get_instance(entry.second));
            if (!container) continue;
            if (container->get_tree() != &tree) {
                container->sort_queued_ = false;
                continue;
            }
            if (!ran.insert(entry.second).second) {
                sorts_next_round.push_back(entry);
                continue;
            }
            ++sort_count_;
            container->run_sort();
        }
        for (const auto& entry : sorts_next_round) {
            sorts_.push_back(entry);
            std::push_heap(sorts_.begin(), sorts_.end(), deeper);
        }
    }
    if (!is_empty()) {
        push_warning("Layout did not settle within " + std::to_string(kMaxRounds) +
                     " rounds; the rest waits for the next frame");
    }
}

}  // namespace engine
