#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

#include <asio/steady_timer.hpp>

namespace vx::detail {

// The state one channel's senders and its receiver share. The queue, the
// sender count and the receiver's liveness change only under the mutex.
//
// A receiver that awaits an empty queue parks on a timer of its own executor
// and registers it here; whoever makes the queue ready (a send, the last
// sender going) cancels that timer under the mutex, which wakes the receiver.
// Waking through an asio timer rather than a stored handler keeps the parked
// coroutine owned by the runtime, so stopping the runtime destroys it like any
// other pending operation instead of leaving it stranded in the channel.
template <class T>
struct ChannelState {
    std::mutex mutex;
    std::deque<T> queue;
    std::size_t senders = 1;
    bool receiver_alive = true;
    asio::steady_timer* parked = nullptr;

    // Called with the mutex held.
    void wake_locked() {
        if (parked != nullptr) {
            parked->cancel();
            parked = nullptr;
        }
    }
};

}  // namespace vx::detail
