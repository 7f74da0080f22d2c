#pragma once

#include "engine/object/object_id.hpp"
#include "engine/object/ref_counted.hpp"

namespace engine {

class Tween;

// One piece of a Tween's sequence: animating a property, calling something,
// or waiting. The tween starts it when the piece's step begins (again at
// each loop) and advances it by the frame's time; a tweener that finishes
// inside a frame hands back the time it did not use, which runs on into the
// next step in the same frame.
class Tweener : public RefCounted {
    VX_CLASS(Tweener, RefCounted)

  public:
    // Back to the beginning of the piece; its start values are read again.
    virtual void start();
    // Advances by `delta` seconds. True while the piece still runs (then
    // `delta` becomes 0: all of it was used); false once it has finished,
    // with the unused rest of the time in `delta`.
    virtual bool step(double& delta) = 0;
    bool is_finished() const { return finished_; }

    static void _bind_methods(ClassBuilder<Tweener>& c);

  protected:
    friend class Tween;

    // Marks the piece finished and emits `finished`.
    void finish();
    // The tween that runs this piece, nullptr once it is gone.
    Tween* get_tween() const;

    double elapsed_ = 0.0;
    bool finished_ = false;
    ObjectId tween_;
};

}  // namespace engine
