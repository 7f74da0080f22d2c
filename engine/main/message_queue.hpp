#pragma once

#include <cstddef>
#include <vector>

#include "engine/object/object_id.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

// The work a frame puts off: deferred calls (call_deferred, deferred signal
// connections) and deferred frees (queue_free). The scene tree flushes it at
// fixed points of every frame; without a running tree, flush() does it.
// Entries name their objects by id, so an object freed in the meantime is
// skipped rather than touched. Main thread only, like the rest of the tree.
class MessageQueue {
  public:
    static MessageQueue* get_singleton();

    void push_call(Callable callable, std::vector<Variant> args);
    void push_free(ObjectId id);

    // Runs every queued call in order, including calls queued while it runs,
    // up to kMaxCallsPerFlush; what remains waits for the next flush.
    void flush_calls();
    // Frees every queued object that still exists (and what frees queue meanwhile).
    void flush_frees();
    void flush() {
        flush_calls();
        flush_frees();
    }

    std::size_t pending_calls() const { return calls_.size() - next_call_; }
    std::size_t pending_frees() const { return frees_.size(); }
    // Drops everything queued without running or freeing it (tests).
    void clear();

    // Guards against a deferred call that defers itself forever.
    static constexpr std::size_t kMaxCallsPerFlush = 100000;

  private:
    MessageQueue();

    struct Call {
        Callable callable;
        std::vector<Variant> args;
    };

    std::vector<Call> calls_;
    std::size_t next_call_ = 0;
    bool flushing_calls_ = false;
    std::vector<ObjectId> frees_;
};

}  // namespace engine
