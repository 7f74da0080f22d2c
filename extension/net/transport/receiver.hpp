#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include <asio/experimental/as_tuple.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "extension/net/transport/channel_state.hpp"

namespace vx {

// The single receiving end of an unbounded channel. The engine thread takes
// with try_recv or drain, which never wait; a network task awaits recv.
// Dropping the receiver discards what is still queued and makes every later
// send fail.
//
// recv must be awaited from a coroutine whose executor outlives the wait (a
// runtime's strand); it honours the coroutine's cancellation and then throws
// asio's operation_aborted.
template <class T>
class Receiver {
public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

    Receiver(Receiver&& other) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            release();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { release(); }

    // The oldest queued value, or nothing when the queue is empty right now.
    std::optional<T> try_recv() {
        if (!state_) return std::nullopt;
        std::lock_guard lock(state_->mutex);
        return pop_locked();
    }

    // Everything queued right now, oldest first.
    std::deque<T> drain() {
        std::deque<T> taken;
        if (!state_) return taken;
        std::lock_guard lock(state_->mutex);
        taken.swap(state_->queue);
        return taken;
    }

    // How many values are queued right now.
    std::size_t queued() const {
        if (!state_) return 0;
        std::lock_guard lock(state_->mutex);
        return state_->queue.size();
    }

    // True once every sender is gone and nothing is left to take.
    bool is_closed() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return state_->senders == 0 && state_->queue.empty();
    }

    // Waits for the next value; nothing means the channel is closed and empty.
    asio::awaitable<std::optional<T>> recv() {
        for (;;) {
            if (!state_) co_return std::nullopt;
            {
                std::lock_guard lock(state_->mutex);
                if (auto value = pop_locked()) co_return value;
                if (state_->senders == 0) co_return std::nullopt;
            }
            Parking parking(state_, co_await asio::this_coro::executor);
            auto token = asio::experimental::as_tuple(asio::use_awaitable);
            co_await asio::async_initiate<decltype(token), void(std::error_code)>(
                [&parking](auto handler) { parking.park(std::move(handler)); }, token);
            if (!parking.woken()) {
                const asio::cancellation_state cancellation = co_await asio::this_coro::cancellation_state;
                if (cancellation.cancelled() != asio::cancellation_type::none) {
                    throw std::system_error(asio::error::operation_aborted);
                }
            }
        }
    }

    // Waits until every sender is gone, whatever is still queued (the
    // values stay queued). A writer blocked on a peer that has stopped
    // reading races its write against this, so that dropping the last
    // sender still ends the connection.
    asio::awaitable<void> wait_closed() {
        for (;;) {
            if (!state_) co_return;
            {
                std::lock_guard lock(state_->mutex);
                if (state_->senders == 0) co_return;
            }
            Parking parking(state_, co_await asio::this_coro::executor);
            auto token = asio::experimental::as_tuple(asio::use_awaitable);
            co_await asio::async_initiate<decltype(token), void(std::error_code)>(
                [&parking](auto handler) { parking.park(std::move(handler), Parking::Until::kClosed); }, token);
            if (!parking.woken()) {
                const asio::cancellation_state cancellation = co_await asio::this_coro::cancellation_state;
                if (cancellation.cancelled() != asio::cancellation_type::none) {
                    throw std::system_error(asio::error::operation_aborted);
                }
            }
        }
    }

    explicit operator bool() const { return state_ != nullptr; }

private:
    // One wait of recv: the timer the receiver parks on while it is
    // registered with the channel. Its destructor unregisters under the
    // mutex, so a sender never touches a timer that is gone, even when the
    // runtime destroys the waiting coroutine.
    class Parking {
    public:
        Parking(std::shared_ptr<detail::ChannelState<T>> state, const asio::any_io_executor& executor)
            : state_(std::move(state)), timer_(executor, asio::steady_timer::time_point::max()) {}
        Parking(const Parking&) = delete;
        Parking& operator=(const Parking&) = delete;
        ~Parking() {
            std::lock_guard lock(state_->mutex);
            if (state_->parked == &timer_) state_->parked = nullptr;
        }

        // What ends the wait besides a wake: a value to take, or only the
        // channel closing. A send wakes either kind; a closed-waiter then
        // checks again and parks anew.
        enum class Until { kValue, kClosed };

        template <class Handler>
        void park(Handler&& handler, Until until = Until::kValue) {
            std::lock_guard lock(state_->mutex);
            timer_.async_wait(std::forward<Handler>(handler));
            const bool ready = state_->senders == 0 || (until == Until::kValue && !state_->queue.empty());
            if (ready) {
                timer_.cancel();
            } else {
                state_->parked = &timer_;
            }
        }

        // False when the wait ended without the channel waking it (cancelled).
        bool woken() {
            std::lock_guard lock(state_->mutex);
            return state_->parked != &timer_;
        }

    private:
        std::shared_ptr<detail::ChannelState<T>> state_;
        asio::steady_timer timer_;
    };

    std::optional<T> pop_locked() {
        if (state_->queue.empty()) return std::nullopt;
        std::optional<T> value(std::move(state_->queue.front()));
        state_->queue.pop_front();
        return value;
    }

    void release() {
        if (!state_) return;
        std::deque<T> discarded;
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            discarded.swap(state_->queue);
        }
        state_.reset();
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

}  // namespace vx
