/*
 * A wait that swallows step time until its duration has passed.
 */
#include "engine/scene/interval_tweener.hpp"

#include "engine/object/class_builder.hpp"

namespace engine {

bool IntervalTweener::step(double& delta) {
    if (finished_) return false;
    elapsed_ += delta;
    if (elapsed_ < time_) {
        delta = 0.0;
        return true;
    }
    // With time_ 1.0 and elapsed_ 1.25, delta becomes 0.25, left for the caller.
    delta = elapsed_ - time_;
    finish();
    return false;
}

void IntervalTweener::_bind_methods(ClassBuilder<IntervalTweener>& c) {
    c.doc("A wait of a fixed time in a Tween's sequence.");
}

}  // namespace engine
