#pragma once

#include "engine/scene/control.hpp"

namespace engine {

// A value between a minimum and a maximum: the base of progress bars, scroll
// bars and spin boxes. A step above 0 rounds the value to min + k * step;
// `rounded` rounds it to a whole number; the value stays within min and
// max - page unless allow_greater / allow_lesser lift a bound. value_changed
// is emitted when the value changes, never when a set leaves it as it was;
// changed when the bounds, the step or the page change. Non-finite numbers
// are refused with an error.
class Range : public Control {
    VX_CLASS(Range, Control)

  public:
    double get_value() const { return value_; }
    void set_value(double value);
    // Sets the value without emitting value_changed.
    void set_value_no_signal(double value);
    double get_min() const { return min_; }
    void set_min(double minimum);
    double get_max() const { return max_; }
    void set_max(double maximum);
    double get_step() const { return step_; }
    void set_step(double step);
    double get_page() const { return page_; }
    void set_page(double page);
    // Where the value sits between min and max, 0 to 1 (1 when they meet);
    // logarithmic with exp_edit.
    double get_as_ratio() const;
    void set_as_ratio(double ratio);
    bool is_ratio_exp() const { return exp_edit_; }
    void set_exp_ratio(bool enabled);
    bool is_using_rounded_values() const { return rounded_; }
    void set_use_rounded_values(bool enabled);
    bool is_greater_allowed() const { return allow_greater_; }
    void set_allow_greater(bool allow);
    bool is_lesser_allowed() const { return allow_lesser_; }
    void set_allow_lesser(bool allow);

    // Called with the new value before value_changed is emitted.
    virtual void _value_changed(double /*new_value*/) {}

    static void _bind_methods(ClassBuilder<Range>& c);

  protected:
    // The value changed (after _value_changed, before the signal): the class
    // redraws and updates what follows the value.
    virtual void value_changed_internal() { queue_redraw(); }

  private:
    // The value as the bounds, the step and the rounding make it.
    double constrained(double value) const;
    // Applies `value`; true when it changed.
    bool apply_value(double value);
    void bounds_changed();
    bool refuse_non_finite(const char* what, double value) const;

    double value_ = 0.0;
    double min_ = 0.0;
    double max_ = 100.0;
    double step_ = 1.0;
    double page_ = 0.0;
    bool exp_edit_ = false;
    bool rounded_ = false;
    bool allow_greater_ = false;
    bool allow_lesser_ = false;
};

}  // namespace engine
