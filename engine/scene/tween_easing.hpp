#pragma once

namespace engine {

// The easing curves of tweens, as the engine's transition and ease numbers
// name them (Tween::TransitionType, Tween::EaseType). Returns the share of
// the way from the start to the final value after `time` of `duration`
// seconds: 0 at the start, 1 at the end, and beyond [0, 1] in between for
// the curves that overshoot (elastic, back, spring). A duration of 0 or
// less counts as finished.
double tween_ease(int transition, int ease, double time, double duration);

}  // namespace engine
