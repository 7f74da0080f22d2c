/*
 * Runs one step of a tween sequence that waits out a delay and then makes a single call, handing
 * back the time it did not use.
 */
#include "engine/scene/callback_tweener.hpp"

#include <cmath>
#include <string>

#include "engine/object/class_builder.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

Ref<CallbackTweener> CallbackTweener::set_delay(double delay) {
    // The negated comparison also catches NaN, for which every ordering test is false.
    if (!(delay >= 0.0) || !std::isfinite(delay)) {
        push_error("CallbackTweener::set_delay: the delay must be a finite number of seconds of 0 or "
                   "more, got " + std::to_string(delay));
    } else {
        delay_ = delay;
    }
    return Ref<CallbackTweener>(this);
}

bool CallbackTweener::step(double& delta) {
    if (finished_) return false;
    elapsed_ += delta;
    if (elapsed_ < delay_) {
        delta = 0.0;
        return true;
    }
    // Leaves the caller the unused time: with a delay of 0.5, 0.4 already elapsed and a delta of
    // 0.25, 0.15 remains.
    delta = elapsed_ - delay_;
    // Finished before the call: a callback that steps or kills the tween
    // finds this piece done.
    finished_ = true;
    const ObjectId target = callback_.get_object_id();
    // Only a callable bound to an object can lose its target, and "finished" is emitted even when
    // the call is skipped.
    const bool target_gone = target.is_valid() && !ObjectDB::is_alive(target);
    if (!callback_.is_null() && !target_gone) {
        CallError error;
        callback_.callp({}, error);
    }
    emit_signal("finished");
    return false;
}

void CallbackTweener::_bind_methods(ClassBuilder<CallbackTweener>& c) {
    c.doc("A call in a Tween's sequence.");
    c.method("set_delay", &CallbackTweener::set_delay, {"delay"});
}

}  // namespace engine
