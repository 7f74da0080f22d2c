#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "extension/net/transport/channel_state.hpp"

namespace vx {

// The sending end of an unbounded multi-producer channel. Sending never
// blocks. Senders are move-only and cloned explicitly: a stray copy would
// keep the channel, and with it a connection, open.
//
// The channel closes for its receiver when the last sender is gone; a send
// after the receiver is gone fails and drops the value.
template <class T>
class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

    Sender(Sender&& other) noexcept = default;
    Sender& operator=(Sender&& other) noexcept {
        if (this != &other) {
            release();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    ~Sender() { release(); }

    // Another sender of the same channel; an empty sender clones to empty.
    Sender clone() const {
        if (!state_) return Sender();
        std::lock_guard lock(state_->mutex);
        ++state_->senders;
        return Sender(state_);
    }

    // Queues the value. False when the receiver is gone (or this sender is
    // empty); the value is dropped then.
    bool send(T value) const {
        if (!state_) return false;
        std::lock_guard lock(state_->mutex);
        if (!state_->receiver_alive) return false;
        state_->queue.push_back(std::move(value));
        state_->wake_locked();
        return true;
    }

    bool is_closed() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return !state_->receiver_alive;
    }

    explicit operator bool() const { return state_ != nullptr; }

private:
    void release() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            if (--state_->senders == 0) state_->wake_locked();
        }
        state_.reset();
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

}  // namespace vx
