#pragma once

#include "engine/scene/tweener.hpp"

namespace engine {

// A wait of a fixed time in a Tween's sequence (Tween::tween_interval).
class IntervalTweener : public Tweener {
    VX_CLASS(IntervalTweener, Tweener)

  public:
    IntervalTweener() = default;
    explicit IntervalTweener(double time) : time_(time) {}

    bool step(double& delta) override;

    static void _bind_methods(ClassBuilder<IntervalTweener>& c);

  private:
    double time_ = 0.0;
};

}  // namespace engine
