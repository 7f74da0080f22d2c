#include "engine/gui/layout_queue.hpp"

#include <algorithm>
#include <functional>
#include <string>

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
        // Minimum sizes first: they decide what the sorts hand out. Each
        // batch is taken out before it runs, since running an entry queues
        // its parent's; a control that keeps changing its own minimum runs
        // out of this round's budget and waits for the next round.
        std::size_t budget = kRoundBudget;
        std::vector<ObjectId> batch;
        while (!minimum_sizes_.empty() && budget > 0) {
            batch.swap(minimum_sizes_);
            for (const ObjectId id : batch) {
                if (budget == 0) {
                    minimum_sizes_.push_back(id);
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
        // Then the sorts, parents first; a sort that resizes a child
        // container queues it deeper, so it runs in this same pass.
        budget = kRoundBudget;
        while (!sorts_.empty() && budget > 0) {
            --budget;
            std::pop_heap(sorts_.begin(), sorts_.end(), deeper);
            const ObjectId id = sorts_.back().second;
            sorts_.pop_back();
            auto* container = cast_to<Container>(ObjectDB::get_instance(id));
            if (!container) continue;
            if (container->get_tree() != &tree) {
                container->sort_queued_ = false;
                continue;
            }
            ++sort_count_;
            container->run_sort();
        }
    }
    if (!is_empty()) {
        push_warning("Layout did not settle within " + std::to_string(kMaxRounds) +
                     " rounds; the rest waits for the next frame");
    }
}

}  // namespace engine
