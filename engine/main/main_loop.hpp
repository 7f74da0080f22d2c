#pragma once

#include "engine/object/object.hpp"

namespace engine {

// What the engine runs frame after frame: set up once, one iteration per
// frame, torn down once. The scene tree is the one main loop of this engine;
// Engine::get_main_loop() hands it out.
class MainLoop : public Object {
    VX_CLASS(MainLoop, Object)

  public:
    virtual void initialize() {}
    // Runs one frame of `frame_time` seconds; true when the loop should end.
    virtual bool iteration(double /*frame_time*/) { return false; }
    virtual void finalize() {}

    static void _bind_methods(ClassBuilder<MainLoop>& c);
};

}  // namespace engine
