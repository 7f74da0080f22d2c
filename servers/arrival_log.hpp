#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "core/protocol/wire_error.hpp"
#include "servers/session_record.hpp"

namespace vx::servers {

// One frame a client sent: its bytes, the decoded message or the decode
// error, when and on which session it arrived.
template <class Message>
struct Arrival {
    SessionId session = 0;
    std::chrono::steady_clock::time_point at{};
    std::uint64_t server_ms = 0;
    std::vector<std::uint8_t> bytes;
    std::optional<Message> message;
    std::optional<WireError> error;
};

// The recorder of one server: every frame that arrived, in order, and every
// session with how it ended. The server thread writes it and test threads
// read it, so it is the one piece of server data behind a lock; every wait
// takes a timeout.
template <class Message>
class ArrivalLog {
public:
    using Check = std::function<bool(const std::vector<Arrival<Message>>&, const std::vector<SessionRecord>&)>;

    void add(Arrival<Message> arrival) {
        std::lock_guard lock(mutex_);
        arrivals_.push_back(std::move(arrival));
        changed_.notify_all();
    }
    void open(SessionRecord record) {
        std::lock_guard lock(mutex_);
        sessions_.push_back(std::move(record));
        changed_.notify_all();
    }
    // Applies `change` to the session's record.
    template <class Change>
    void update(SessionId id, Change change) {
        std::lock_guard lock(mutex_);
        for (auto& record : sessions_) {
            if (record.id == id) change(record);
        }
        changed_.notify_all();
    }

    std::vector<Arrival<Message>> arrivals() const {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }
    std::vector<SessionRecord> sessions() const {
        std::lock_guard lock(mutex_);
        return sessions_;
    }
    std::optional<SessionRecord> session(SessionId id) const {
        std::lock_guard lock(mutex_);
        for (const auto& record : sessions_) {
            if (record.id == id) return record;
        }
        return std::nullopt;
    }
    std::size_t accepted() const {
        std::lock_guard lock(mutex_);
        return sessions_.size();
    }
    std::size_t open_count() const {
        std::lock_guard lock(mutex_);
        std::size_t count = 0;
        for (const auto& record : sessions_) count += record.open() ? 1 : 0;
        return count;
    }

    // Waits until `check` holds over the arrivals and sessions; false on timeout.
    bool wait(const Check& check, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return check(arrivals_, sessions_); });
    }
    bool wait_arrivals(std::size_t count, std::chrono::milliseconds timeout) const {
        return wait([count](const auto& arrivals, const auto&) { return arrivals.size() >= count; }, timeout);
    }
    bool wait_accepted(std::size_t count, std::chrono::milliseconds timeout) const {
        return wait([count](const auto&, const auto& sessions) { return sessions.size() >= count; }, timeout);
    }
    // Waits until the session has ended and returns its record.
    std::optional<SessionRecord> wait_ended(SessionId id, std::chrono::milliseconds timeout) const {
        const bool ended = wait(
            [id](const auto&, const auto& sessions) {
                for (const auto& record : sessions) {
                    if (record.id == id) return !record.open();
                }
                return false;
            },
            timeout);
        if (!ended) return std::nullopt;
        return session(id);
    }
    // The first arrival at or after `from` (an index into arrivals()) whose
    // message is a T, waiting for it.
    template <class T>
    std::optional<Arrival<Message>> wait_message(std::chrono::milliseconds timeout, std::size_t from = 0) const {
        std::optional<Arrival<Message>> found;
        wait(
            [&](const auto& arrivals, const auto&) {
                for (std::size_t i = from; i < arrivals.size(); ++i) {
                    const auto& message = arrivals[i].message;
                    if (message && std::holds_alternative<T>(message->value)) {
                        found = arrivals[i];
                        return true;
                    }
                }
                return false;
            },
            timeout);
        return found;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Arrival<Message>> arrivals_;
    std::vector<SessionRecord> sessions_;
};

}  // namespace vx::servers
