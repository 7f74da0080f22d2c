#pragma once

#include <cstdint>

namespace engine {

class MainLoop;

// The engine's global run state: the running main loop (the scene tree), the
// frame counters, whether a physics frame is in progress, the measured frame
// rate and the physics rate. The frame loop updates it; game code reads it
// (input's just-pressed rule and the HUD's frame rate depend on it).
class Engine {
  public:
    static Engine* get_singleton();

    // The running main loop, nullptr when none is installed.
    MainLoop* get_main_loop() const { return main_loop_; }
    void set_main_loop(MainLoop* loop) { main_loop_ = loop; }

    // Frames begun so far; inside a frame, the number of the current one.
    std::uint64_t get_process_frames() const { return process_frames_; }
    std::uint64_t get_physics_frames() const { return physics_frames_; }
    bool is_in_physics_frame() const { return in_physics_frame_; }
    bool is_in_process_frame() const { return in_process_frame_; }

    // Frames per second over the last full second of frame time; 0 until one
    // second has passed.
    double get_frames_per_second() const { return frames_per_second_; }

    int get_physics_ticks_per_second() const { return physics_ticks_per_second_; }
    // Rates below 1 are refused with an error.
    void set_physics_ticks_per_second(int ticks);
    // How many physics frames one frame may run to catch up, at most.
    int get_max_physics_steps_per_frame() const { return max_physics_steps_per_frame_; }
    void set_max_physics_steps_per_frame(int steps);

    // Frame bookkeeping, called by the frame loop only.
    void begin_physics_frame();
    void end_physics_frame() { in_physics_frame_ = false; }
    void begin_process_frame(double frame_time);
    void end_process_frame() { in_process_frame_ = false; }
    // Back to the state of a fresh start (tests).
    void reset_frame_state();

  private:
    Engine() = default;

    MainLoop* main_loop_ = nullptr;
    std::uint64_t process_frames_ = 0;
    std::uint64_t physics_frames_ = 0;
    bool in_physics_frame_ = false;
    bool in_process_frame_ = false;
    int physics_ticks_per_second_ = 60;
    int max_physics_steps_per_frame_ = 8;

    double frames_per_second_ = 0.0;
    double fps_window_time_ = 0.0;
    std::uint64_t fps_window_frames_ = 0;
};

}  // namespace engine
