/*
 * Keeps a number within bounds and tells listeners when it moves. A new value passes a check for
 * finite numbers, then constrained(), which applies step, rounding and bounds, and is stored by
 * apply_value() only if it differs. set_value() then runs the _value_changed callback, the
 * internal hook and the signal, in that order. The setters for minimum, maximum, step and page end
 * in bounds_changed(), which sends the current value through the same path again. The ratio is
 * computed from value and bounds on request, never stored.
 */
#include "engine/gui/range.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/object/class_db.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

// Returns true when the value was refused, so callers leave at once with their state unchanged.
// NaN has to stop here because it compares false with everything and would slip past the bound
// checks and the tests for an unchanged value.
bool Range::refuse_non_finite(const char* what, double value) const {
    if (std::isfinite(value)) return false;
    push_error(std::string("Range::") + what + ": '" + get_name().str() +
               "' takes finite numbers only, got " + std::to_string(value));
    return true;
}

// The bounds come last, so they win over the step. With min 0, max 10 and step 3, a value of 10
// becomes 9, but 11 rounds to 12 and is cut to 10, which is not a multiple of the step. With
// `rounded`, a stepped 2.5 becomes 3.
double Range::constrained(double value) const {
    if (step_ > 0.0) value = std::round((value - min_) / step_) * step_ + min_;
    if (rounded_) value = std::round(value);
    if (!allow_greater_ && value > max_ - page_) value = max_ - page_;
    if (!allow_lesser_ && value < min_) value = min_;
    return value;
}

bool Range::apply_value(double value) {
    const double next = constrained(value);
    // Finite input can still overflow in the step arithmetic, for example when divided by a tiny
    // step, so the result is checked again.
    if (!std::isfinite(next) || next == value_) return false;
    value_ = next;
    return true;
}

void Range::set_value(double value) {
    if (refuse_non_finite("set_value", value)) return;
    if (!apply_value(value)) return;
    // The callback may free this object or set another value, so the id and the applied value are
    // copied out before it runs.
    const ObjectId self = get_instance_id();
    const double now = value_;
    if (is_extension_instance()) {
        EngineBoundary::run_callback(*this, "_value_changed", false, [&] { _value_changed(now); });
    } else {
        _value_changed(now);
    }
    // No member may be touched after this point if the callback freed the object.
    if (!ObjectDB::is_alive(self)) return;
    value_changed_internal();
    emit_signal("value_changed", now);
}

// Skips the _value_changed callback as well as the signal; only the internal hook runs, so the
// control still redraws.
void Range::set_value_no_signal(double value) {
    if (refuse_non_finite("set_value_no_signal", value)) return;
    if (apply_value(value)) value_changed_internal();
}

void Range::bounds_changed() {
    // The page is cut to the new span first, because constrained() uses max - page as the upper
    // limit. With 0 to 100 and a page of 20, the value stops at 80.
    page_ = std::clamp(page_, 0.0, max_ - min_);
    // The value follows the new bounds, with value_changed when it moves.
    set_value(value_);
    queue_redraw();
    emit_signal("changed");
}

void Range::set_min(double minimum) {
    if (refuse_non_finite("set_min", minimum) || minimum == min_) return;
    min_ = minimum;
    // A minimum above the maximum pushes the maximum up, while set_max does not move the minimum
    // and stops at it instead.
    max_ = std::max(max_, min_);
    bounds_changed();
}

void Range::set_max(double maximum) {
    if (refuse_non_finite("set_max", maximum)) return;
    const double clean = std::max(maximum, min_);
    if (clean == max_) return;
    max_ = clean;
    bounds_changed();
}

void Range::set_step(double step) {
    if (refuse_non_finite("set_step", step) || step == step_) return;
    // A negative step becomes 0, which turns stepping off in constrained().
    step_ = std::max(step, 0.0);
    bounds_changed();
}

void Range::set_page(double page) {
    if (refuse_non_finite("set_page", page)) return;
    const double clean = std::clamp(page, 0.0, max_ - min_);
    if (clean == page_) return;
    page_ = clean;
    bounds_changed();
}

double Range::get_as_ratio() const {
    if (max_ - min_ <= 0.0) return 1.0;
    // Logarithms need a positive minimum; otherwise the linear ratio is used. From 1 to 100, a
    // value of 10 gives log 10 / log 100 = 0.5. The value is raised to min first, since
    // allow_lesser can let it fall to 0 or below.
    if (exp_edit_ && min_ > 0.0) {
        const double low = std::log(min_);
        const double high = std::log(max_);
        const double v = std::log(std::max(value_, min_));
        return std::clamp((v - low) / (high - low), 0.0, 1.0);
    }
    return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

// The inverse of get_as_ratio: from 1 to 100 with exp_edit, 0.5 gives 10. The ratio is not
// clamped, so 1.5 on 0 to 100 asks for 150, which set_value cuts to 100 unless allow_greater is
// on. Step and rounding can also shift the result.
void Range::set_as_ratio(double ratio) {
    if (refuse_non_finite("set_as_ratio", ratio)) return;
    if (exp_edit_ && min_ > 0.0) {
        const double low = std::log(min_);
        const double high = std::log(max_);
        set_value(std::exp(low + (high - low) * ratio));
        return;
    }
    set_value(min_ + (max_ - min_) * ratio);
}

// Only the mapping between value and ratio changes here; the value stays, so no signal is emitted.
void Range::set_exp_ratio(bool enabled) {
    if (enabled == exp_edit_) return;
    exp_edit_ = enabled;
    queue_redraw();
}

// Setting the current value again applies the rounding at once and emits value_changed if it
// moves. Turning rounding off does not bring a lost fraction back.
void Range::set_use_rounded_values(bool enabled) {
    if (enabled == rounded_) return;
    rounded_ = enabled;
    set_value(value_);
}

// Turning this off pulls a value beyond max - page back to that limit through set_value.
void Range::set_allow_greater(bool allow) {
    if (allow == allow_greater_) return;
    allow_greater_ = allow;
    set_value(value_);
}

void Range::set_allow_lesser(bool allow) {
    if (allow == allow_lesser_) return;
    allow_lesser_ = allow;
    set_value(value_);
}

void Range::_bind_methods(ClassBuilder<Range>& c) {
    c.doc("A value between a minimum and a maximum, with a step, a page and a ratio.");
    c.method("get_min", &Range::get_min);
    c.method("set_min", &Range::set_min, {"minimum"});
    c.property("min_value", "get_min", "set_min");
    c.method("get_max", &Range::get_max);
    c.method("set_max", &Range::set_max, {"maximum"});
    c.property("max_value", "get_max", "set_max");
    c.method("get_step", &Range::get_step);
    c.method("set_step", &Range::set_step, {"step"});
    c.property("step", "get_step", "set_step");
    c.method("get_page", &Range::get_page);
    c.method("set_page", &Range::set_page, {"pagesize"});
    c.property("page", "get_page", "set_page");
    c.method("get_value", &Range::get_value);
    c.method("set_value", &Range::set_value, {"value"});
    c.property("value", "get_value", "set_value");
    c.method("set_value_no_signal", &Range::set_value_no_signal, {"value"});
    c.method("get_as_ratio", &Range::get_as_ratio);
    c.method("set_as_ratio", &Range::set_as_ratio, {"value"});
    c.property("ratio", "get_as_ratio", "set_as_ratio");
    c.method("is_ratio_exp", &Range::is_ratio_exp);
    c.method("set_exp_ratio", &Range::set_exp_ratio, {"enabled"});
    c.property("exp_edit", "is_ratio_exp", "set_exp_ratio");
    c.method("is_using_rounded_values", &Range::is_using_rounded_values);
    c.method("set_use_rounded_values", &Range::set_use_rounded_values, {"enabled"});
    c.property("rounded", "is_using_rounded_values", "set_use_rounded_values");
    c.method("is_greater_allowed", &Range::is_greater_allowed);
    c.method("set_allow_greater", &Range::set_allow_greater, {"allow"});
    c.property("allow_greater", "is_greater_allowed", "set_allow_greater");
    c.method("is_lesser_allowed", &Range::is_lesser_allowed);
    c.method("set_allow_lesser", &Range::set_allow_lesser, {"allow"});
    c.property("allow_lesser", "is_lesser_allowed", "set_allow_lesser");
    c.virtual_method("_value_changed", &Range::_value_changed, {"new_value"});
    // The signal names must match the strings given to emit_signal above; value_changed carries
    // the new value, changed carries nothing.
    c.signal<double>("value_changed", {"value"});
    c.signal("changed");
}

}  // namespace engine
