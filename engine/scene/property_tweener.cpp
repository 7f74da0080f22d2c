/*
 * Moves one property of an object from a start value to a final one over a duration, after an
 * optional delay. The setters configure the run and return the tweener for chaining; start() arms
 * it, read_start() fixes the end points, and step() then writes a value each time until it
 * finishes. The target is held by id and looked up at each use, so it may be freed midway.
 */
#include "engine/scene/property_tweener.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/object/class_builder.hpp"
#include "engine/object/object.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/tween.hpp"
#include "engine/scene/tween_easing.hpp"
#include "engine/scene/tween_values.hpp"

namespace engine {

// final_ copies the argument that given_final_ moves from, so the class must declare final_ first.
// given_final_ stays as passed, since read_start recomputes final_ from it.
PropertyTweener::PropertyTweener(const Object* target, NodePath property, Variant final_value,
                                 double duration)
    : target_(target ? target->get_instance_id() : ObjectId{}),
      property_(std::move(property)),
      final_(final_value),
      given_final_(std::move(final_value)),
      duration_(duration) {}

Ref<PropertyTweener> PropertyTweener::from(const Variant& value) {
    Object* target = ObjectDB::get_instance(target_);
    Variant start = value;
    // Without a live target the value is stored unchecked. On a mismatch the earlier start setting
    // stays in force.
    if (target && !Tween::match_property_type(target->get_indexed(property_), start)) {
        push_error(fmt::format("PropertyTweener::from: the start value is a {}, the property \"{}\" "
                               "holds a {}",
                               value.type_name(), property_.to_string(),
                               target->get_indexed(property_).type_name()));
        return Ref<PropertyTweener>(this);
    }
    initial_ = start;
    start_fixed_ = true;
    return Ref<PropertyTweener>(this);
}

// Reads nothing yet: the property is sampled in read_start, when the animation begins.
Ref<PropertyTweener> PropertyTweener::from_current() {
    start_fixed_ = false;
    return Ref<PropertyTweener>(this);
}

Ref<PropertyTweener> PropertyTweener::as_relative() {
    relative_ = true;
    return Ref<PropertyTweener>(this);
}

Ref<PropertyTweener> PropertyTweener::set_trans(std::int64_t transition) {
    if (transition < 0 || transition > Tween::TRANS_SPRING) {
        push_error(fmt::format("PropertyTweener::set_trans: no transition {}", transition));
    } else {
        transition_ = static_cast<int>(transition);
    }
    return Ref<PropertyTweener>(this);
}

Ref<PropertyTweener> PropertyTweener::set_ease(std::int64_t ease) {
    if (ease < 0 || ease > Tween::EASE_OUT_IN) {
        push_error(fmt::format("PropertyTweener::set_ease: no ease {}", ease));
    } else {
        ease_ = static_cast<int>(ease);
    }
    return Ref<PropertyTweener>(this);
}

Ref<PropertyTweener> PropertyTweener::set_delay(double delay) {
    // The negated comparison also catches NaN, which would pass a plain delay < 0 test.
    if (!(delay >= 0.0) || !std::isfinite(delay)) {
        push_error(fmt::format("PropertyTweener::set_delay: the delay must be a finite number of "
                               "seconds of 0 or more, got {}",
                               delay));
    } else {
        delay_ = delay;
    }
    return Ref<PropertyTweener>(this);
}

void PropertyTweener::start() {
    Tweener::start();
    start_pending_ = true;
    // With a delay, sampling waits for step(), so changes made to the property during the delay
    // still count.
    if (delay_ > 0.0) return;
    if (Object* target = ObjectDB::get_instance(target_)) read_start(*target);
}

// A relative run from 10 by 5 ends at 15. Started again it samples 15 and ends at 20, unless
// from() fixed the start.
void PropertyTweener::read_start(Object& target) {
    start_pending_ = false;
    if (!start_fixed_) initial_ = target.get_indexed(property_);
    // The final value was matched to the property's type when the tween
    // was made; values of mismatched types combine to the start unchanged.
    final_ = relative_ ? tween_add(initial_, given_final_) : given_final_;
    change_ = tween_subtract(final_, initial_);
}

// Returns true while there is more to do. delta is both input and output: it leaves as 0 when the
// time was used up, or as the unused rest when the tweener finishes.
bool PropertyTweener::step(double& delta) {
    if (finished_) return false;
    Object* target = ObjectDB::get_instance(target_);
    if (!target) {
        // Ends the tweener without an error and leaves delta whole.
        finish();
        return false;
    }
    elapsed_ += delta;
    if (elapsed_ < delay_) {
        delta = 0.0;
        return true;
    }
    if (start_pending_) read_start(*target);
    const double time = elapsed_ - delay_;
    if (time < duration_) {
        const Tween* tween = get_tween();
        // Looked up at every step, so the tween's own settings apply, even if changed midway,
        // wherever this tweener has none.
        const int transition = transition_.value_or(tween ? tween->get_trans() : Tween::TRANS_LINEAR);
        const int ease = ease_.value_or(tween ? tween->get_ease() : Tween::EASE_IN_OUT);
        const double share = tween_ease(transition, ease, time, duration_);
        target->set_indexed(property_, tween_interpolate(initial_, change_, final_, share));
        delta = 0.0;
        return true;
    }
    // Writes the exact final value rather than an interpolated one. A duration of 0 lands here on
    // the first step past the delay.
    target->set_indexed(property_, final_);
    // With delay 0.5 and duration 1, reaching elapsed 1.6 gives time 1.1 and hands back 0.1.
    delta = time - duration_;
    finish();
    return false;
}

void PropertyTweener::_bind_methods(ClassBuilder<PropertyTweener>& c) {
    c.doc("Animates one property of an object in a Tween's sequence.");
    c.method("from", &PropertyTweener::from, {"value"});
    c.method("from_current", &PropertyTweener::from_current);
    c.method("as_relative", &PropertyTweener::as_relative);
    c.method("set_trans", &PropertyTweener::set_trans, {"trans"});
    c.method("set_ease", &PropertyTweener::set_ease, {"ease"});
    c.method("set_delay", &PropertyTweener::set_delay, {"delay"});
}

}  // namespace engine
