/*
 * Hands debug events to one process-wide subscriber. Installing swaps the pointer and the flag
 * together under the mutex, while an emit tests the flag first and takes no lock when nothing is
 * installed. Otherwise it copies the pointer under the mutex and calls the subscriber after
 * releasing it, so a subscriber can itself emit or install another without deadlock.
 */
#include "extension/net/transport/debug_log.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace vx {
namespace {

// The subscriber is shared, so an emit that copied it can finish calling it
// while another thread swaps in a new one.
struct SubscriberSlot {
    std::mutex mutex;
    std::shared_ptr<const DebugSubscriber> subscriber;
    std::atomic<bool> installed{false};
};

SubscriberSlot& slot() {
    static SubscriberSlot instance;
    return instance;
}

}  // namespace

DebugSubscriber set_debug_subscriber(DebugSubscriber subscriber) {
    auto& s = slot();
    std::shared_ptr<const DebugSubscriber> next;
    // An empty function stays a null pointer, which turns `installed` false below.
    if (subscriber) next = std::make_shared<const DebugSubscriber>(std::move(subscriber));
    std::shared_ptr<const DebugSubscriber> previous;
    {
        std::lock_guard lock(s.mutex);
        previous = std::exchange(s.subscriber, std::move(next));
        s.installed.store(s.subscriber != nullptr, std::memory_order_release);
    }
    // Copied, not moved: the function is const and another thread may still be calling it.
    return previous ? *previous : DebugSubscriber();
}

bool debug_events_enabled() { return slot().installed.load(std::memory_order_acquire); }

void emit_debug(DebugLevel level, std::string message, std::initializer_list<DebugField> fields) {
    auto& s = slot();
    if (!s.installed.load(std::memory_order_acquire)) return;
    std::shared_ptr<const DebugSubscriber> subscriber;
    {
        std::lock_guard lock(s.mutex);
        subscriber = s.subscriber;
    }
    // The subscriber may have been removed between the flag test and the lock.
    if (!subscriber) return;
    (*subscriber)(DebugEvent{level, std::move(message), std::vector<DebugField>(fields)});
}

std::string_view debug_level_name(DebugLevel level) {
    switch (level) {
        case DebugLevel::kTrace: return "trace";
        case DebugLevel::kDebug: return "debug";
        case DebugLevel::kInfo: return "info";
        case DebugLevel::kWarning: return "warning";
        case DebugLevel::kError: return "error";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "info";
}

}  // namespace vx
