#pragma once

// Frames of a tree on the real clock, for the tests that run the screen
// flow against servers working on their own threads.

#include <chrono>
#include <functional>
#include <thread>

#include "engine/scene/scene_tree.hpp"

namespace uitest {

// Frames at about 60 per second, each given the real time since the last,
// until `done` holds after one; false when `timeout` passes first.
inline bool run_frames_until(engine::SceneTree& tree, const std::function<bool()>& done,
                             std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    auto last = Clock::now();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / 60.0));
        const auto now = Clock::now();
        tree.iteration(std::chrono::duration<double>(now - last).count());
        last = now;
        if (done()) return true;
    }
    return false;
}

}  // namespace uitest
