#pragma once

#include "engine/object/ref.hpp"
#include "engine/scene/tweener.hpp"
#include "engine/variant/callable.hpp"

namespace engine {

// A call in a Tween's sequence (Tween::tween_callback), after an optional
// delay. The callable is a call by name or a function of the library's own;
// a call into an extension instance goes through its binder, so the borrow
// rule and the engine boundary apply. A callable whose object is gone is
// skipped.
class CallbackTweener : public Tweener {
    VX_CLASS(CallbackTweener, Tweener)

  public:
    CallbackTweener() = default;
    explicit CallbackTweener(Callable callback) : callback_(std::move(callback)) {}

    // Waits `delay` seconds before the call; a negative or non-finite delay
    // is refused with an error.
    Ref<CallbackTweener> set_delay(double delay);
    double get_delay() const { return delay_; }

    bool step(double& delta) override;

    static void _bind_methods(ClassBuilder<CallbackTweener>& c);

  private:
    Callable callback_;
    double delay_ = 0.0;
};

}  // namespace engine
