/*
 * Collects debug events into a mutex-guarded log by taking over the debug subscriber. Queries lock
 * the log and return copies or a yes/no answer, so callers hold no reference into it while other
 * threads append.
 */
#include "support/net/debug_recorder.hpp"

#include <algorithm>
#include <thread>

namespace vx::test {

DebugRecorder::DebugRecorder() {
    // The callback captures its own shared pointer to the log instead of this.
    previous_ = set_debug_subscriber([log = log_](const DebugEvent& event) {
        std::lock_guard lock(log->mutex);
        log->events.push_back(event);
    });
}

DebugRecorder::~DebugRecorder() { set_debug_subscriber(std::move(previous_)); }

std::vector<DebugEvent> DebugRecorder::events() const {
    std::lock_guard lock(log_->mutex);
    return log_->events;
}

std::vector<std::string> DebugRecorder::messages() const {
    std::lock_guard lock(log_->mutex);
    std::vector<std::string> messages;
    for (const auto& event : log_->events) messages.push_back(event.message);
    return messages;
}

bool DebugRecorder::contains(std::string_view message) const {
    std::lock_guard lock(log_->mutex);
    // Matches the whole message text, not a part of it.
    return std::ranges::any_of(log_->events, [&](const DebugEvent& e) { return e.message == message; });
}

bool DebugRecorder::wait_for(std::string_view message, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The log is checked before the deadline, so a zero timeout still looks once. The lock is
    // released between polls, which lets events arrive.
    while (!contains(message)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace vx::test
