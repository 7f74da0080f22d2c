#pragma once

#include <atomic>
#include <cstdint>

namespace vx {

// The one counter the network tasks and the engine thread share: how many
// batches of outgoing frames were written out. A frame loop adds one per
// flushed batch; the engine thread takes the count and resets it once per
// frame. The counter carries no other data, so relaxed ordering is enough.
class WireStats {
public:
    // Wraps at 2^32.
    void add_flush() { flushes_.fetch_add(1, std::memory_order_relaxed); }
    // The count so far, leaving 0 behind in the same atomic step.
    std::uint32_t take_flushes() { return flushes_.exchange(0, std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> flushes_{0};
};

}  // namespace vx
