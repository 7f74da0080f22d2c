#pragma once

#include <optional>

#include "engine/object/ref.hpp"
#include "engine/scene/tweener.hpp"
#include "engine/variant/node_path.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

class Object;

// Animates one property (or part of one: "modulate:a", "position:x") of an
// object from a start value to a final value over a duration
// (Tween::tween_property). The start is the property's value when the
// piece's step begins (again at each loop), read once the delay has passed,
// unless from() fixed it. The transition and ease are the tween's unless set
// here. The target is held weakly: once it is freed the piece is over.
class PropertyTweener : public Tweener {
    VX_CLASS(PropertyTweener, Tweener)

  public:
    PropertyTweener() = default;
    PropertyTweener(const Object* target, NodePath property, Variant final_value, double duration);

    // Starts from `value` instead of the current value; a value of another
    // type than the property's is refused with an error.
    Ref<PropertyTweener> from(const Variant& value);
    // Reads the start again when the step begins (the default).
    Ref<PropertyTweener> from_current();
    // The final value is added to the start instead of replacing it.
    Ref<PropertyTweener> as_relative();
    Ref<PropertyTweener> set_trans(std::int64_t transition);
    Ref<PropertyTweener> set_ease(std::int64_t ease);
    // Waits `delay` seconds before animating; negative or non-finite delays
    // are refused with an error.
    Ref<PropertyTweener> set_delay(double delay);

    void start() override;
    bool step(double& delta) override;

    static void _bind_methods(ClassBuilder<PropertyTweener>& c);

  private:
    // Reads the start from the target and works out the change to make.
    void read_start(Object& target);

    ObjectId target_;
    NodePath property_;
    Variant initial_;
    Variant final_;
    // The final value as given (relative tweens add it to each start).
    Variant given_final_;
    Variant change_;
    double duration_ = 0.0;
    double delay_ = 0.0;
    bool start_fixed_ = false;
    bool relative_ = false;
    bool start_pending_ = false;
    std::optional<int> transition_;
    std::optional<int> ease_;
};

}  // namespace engine
