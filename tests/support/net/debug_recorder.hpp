#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "extension/net/transport/debug_log.hpp"

namespace vx::test {

// Records every debug event while it lives (it installs itself as the
// subscriber and puts the previous one back when destroyed).
class DebugRecorder {
public:
    DebugRecorder();
    ~DebugRecorder();

    DebugRecorder(const DebugRecorder&) = delete;
    DebugRecorder& operator=(const DebugRecorder&) = delete;

    std::vector<DebugEvent> events() const;
    std::vector<std::string> messages() const;
    bool contains(std::string_view message) const;
    // Waits until an event with this message has been recorded.
    bool wait_for(std::string_view message, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

private:
    // Shared with the subscriber, which an emit on another thread may still
    // be running when the recorder goes.
    struct Log {
        std::mutex mutex;
        std::vector<DebugEvent> events;
    };

    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    DebugSubscriber previous_;
};

}  // namespace vx::test
