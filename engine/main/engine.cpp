/*
 * Keeps the frame counters, the in-frame flags, the measured frame rate and the physics settings
 * in one shared instance made on first use. The two begin calls advance a counter and raise a
 * flag, which the matching end call lowers.
 */
#include "engine/main/engine.hpp"

#include <string>

#include "engine/output/output_sink.hpp"

namespace engine {

Engine* Engine::get_singleton() {
    static Engine instance;
    return &instance;
}

void Engine::set_physics_ticks_per_second(int ticks) {
    if (ticks < 1) {
        push_error("Engine: physics ticks per second must be at least 1, got " +
                   std::to_string(ticks));
        return;
    }
    physics_ticks_per_second_ = ticks;
}

void Engine::set_max_physics_steps_per_frame(int steps) {
    if (steps < 1) {
        push_error("Engine: max physics steps per frame must be at least 1, got " +
                   std::to_string(steps));
        return;
    }
    max_physics_steps_per_frame_ = steps;
}

void Engine::begin_physics_frame() {
    ++physics_frames_;
    in_physics_frame_ = true;
}

void Engine::begin_process_frame(double frame_time) {
    ++process_frames_;
    in_process_frame_ = true;
    if (frame_time > 0.0) fps_window_time_ += frame_time;
    ++fps_window_frames_;
    // Sums of rounded frame times fall a hair short of a whole second.
    if (fps_window_time_ + 1e-9 >= 1.0) {
        // Divides by the time really gathered, not by one second: four frames of 0.3 s make 4 /
        // 1.2, about 3.33.
        frames_per_second_ = static_cast<double>(fps_window_frames_) / fps_window_time_;
        fps_window_time_ = 0.0;
        fps_window_frames_ = 0;
    }
}

void Engine::reset_frame_state() {
    // The main loop pointer and both physics settings keep their values here.
    process_frames_ = 0;
    physics_frames_ = 0;
    in_physics_frame_ = false;
    in_process_frame_ = false;
    frames_per_second_ = 0.0;
    fps_window_time_ = 0.0;
    fps_window_frames_ = 0;
}

}  // namespace engine
