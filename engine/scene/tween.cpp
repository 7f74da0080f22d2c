/*
 * Plays a list of steps over time, each a group of tweeners that advance side by side, and repeats
 * the list for the set number of loops. The builder methods check their input, make a tweener and
 * pass it to append(), which opens a new step or joins the last one. step() spends the scaled
 * frame time on the current step and carries what is left into the following ones. Tweeners can be
 * added until the first step() starts the tween, and again after stop().
 */
#include "engine/scene/tween.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/object/class_builder.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/tween_values.hpp"

namespace engine {

namespace {

// Loops of no time that a finite tween may run within one frame before the
// rest waits for the next frame (a guard against huge loop counts).
constexpr int kMaxInstantLoopsPerFrame = 1024;

}  // namespace

Tween::Tween() = default;
Tween::~Tween() = default;

// Converts only between int and float; any other pair must already have the same type. `value`
// changes only when a conversion succeeds. The cast to int drops the fraction, so a final value of
// 2.9 for an int property becomes 2.
bool Tween::match_property_type(const Variant& reference, Variant& value) {
    if (reference.get_type() == value.get_type()) return true;
    if (reference.get_type() == Variant::FLOAT && value.get_type() == Variant::INT) {
        value = Variant(static_cast<double>(*value.get_if<std::int64_t>()));
        return true;
    }
    if (reference.get_type() == Variant::INT && value.get_type() == Variant::FLOAT) {
        const double d = *value.get_if<double>();
        // Casting a double beyond the 64-bit range is undefined behaviour; the bound sits just
        // under 2^63, which is about 9.223e18.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return false;
        value = Variant(static_cast<std::int64_t>(d));
        return true;
    }
    return false;
}

bool Tween::append(const Ref<Tweener>& tweener, const char* method) {
    if (!valid_ || dead_) {
        push_error(fmt::format("Tween::{}: the tween is invalid: it has finished, was killed or "
                               "was not made by a scene tree",
                               method));
        return false;
    }
    if (started_) {
        push_error(fmt::format("Tween::{}: cannot add to a tween that has started; stop() it first",
                               method));
        return false;
    }
    // Stored as an id, not a reference: the tween already owns its tweeners through steps_, and a
    // reference back would keep both alive.
    tweener->tween_ = get_instance_id();
    // Without a step to join, even a parallel tweener opens the first one. Adding A, then
    // parallel() and B, then C gives the steps {A, B} and {C}.
    if ((parallel_all_ || parallel_next_) && !steps_.empty()) {
        steps_.back().push_back(tweener);
    } else {
        steps_.push_back({tweener});
    }
    // The request from parallel() covers one successful append; a refused tweener leaves it
    // pending.
    parallel_next_ = false;
    return true;
}

Ref<PropertyTweener> Tween::tween_property(Object* object, const NodePath& property,
                                           const Variant& final_value, double duration) {
    if (!object) {
        push_error("Tween::tween_property: the object is null");
        return {};
    }
    // The negated comparison refuses NaN too, while a duration of 0 is accepted.
    if (!(duration >= 0.0)) {
        push_error(fmt::format("Tween::tween_property: the duration must be 0 or more seconds, got {}",
                               duration));
        return {};
    }
    bool found = false;
    // The value read here serves only to check the path and the type; it is not handed to the
    // tweener as its start.
    const Variant current = object->get_indexed(property, found);
    if (!found) {
        push_error(fmt::format("Tween::tween_property: the tweened property \"{}\" does not exist "
                               "in {}",
                               property.to_string(), Variant(object).stringify()));
        return {};
    }
    // A copy is converted, so that the error below can name the type the caller passed.
    Variant final_matched = final_value;
    if (!match_property_type(current, final_matched)) {
        push_error(fmt::format("Tween::tween_property: type mismatch between the initial and the "
                               "final value of \"{}\": {} and {}",
                               property.to_string(), current.type_name(), final_value.type_name()));
        return {};
    }
    if (!is_tweenable(current.get_type())) {
        push_error(fmt::format("Tween::tween_property: a {} cannot be animated (\"{}\")",
                               current.type_name(), property.to_string()));
        return {};
    }
    Ref<PropertyTweener> tweener =
        make_ref<PropertyTweener>(object, property, std::move(final_matched), duration);
    if (!append(tweener, "tween_property")) return {};
    return tweener;
}

Ref<CallbackTweener> Tween::tween_callback(const Callable& callback) {
    Ref<CallbackTweener> tweener = make_ref<CallbackTweener>(callback);
    if (!append(tweener, "tween_callback")) return {};
    return tweener;
}

Ref<IntervalTweener> Tween::tween_interval(double time) {
    if (!(time >= 0.0)) {
        push_error(fmt::format("Tween::tween_interval: the time must be 0 or more seconds, got {}",
                               time));
        return {};
    }
    Ref<IntervalTweener> tweener = make_ref<IntervalTweener>(time);
    if (!append(tweener, "tween_interval")) return {};
    return tweener;
}

Ref<Tween> Tween::parallel() {
    parallel_next_ = true;
    return Ref<Tween>(this);
}

Ref<Tween> Tween::chain() {
    parallel_next_ = false;
    return Ref<Tween>(this);
}

Ref<Tween> Tween::set_parallel(bool parallel) {
    // Affects tweeners added from now on; steps already built keep their grouping.
    parallel_all_ = parallel;
    return Ref<Tween>(this);
}

// A refused count leaves the earlier one in place and still returns the tween, so a chain of calls
// goes on. The transition, ease and speed setters treat bad values the same way.
Ref<Tween> Tween::set_loops(std::int64_t loops) {
    if (loops < 0) {
        push_error(fmt::format("Tween::set_loops: the loop count must be 0 (endless) or more, got {}",
                               loops));
    } else {
        loops_ = loops;
    }
    return Ref<Tween>(this);
}

std::int64_t Tween::get_loops_left() const {
    // Endless tweens report -1, which cannot be confused with 0 loops left.
    if (loops_ <= 0) return -1;
    // The clamp matters when set_loops() lowers the count during a run: with 5 loops done and a
    // new count of 3, the result is 0 and not -2.
    return std::max<std::int64_t>(0, loops_ - loops_done_);
}

Ref<Tween> Tween::set_trans(TransitionType transition) {
    // Relies on these two being the lowest and highest enumerators; a value added outside them
    // would be refused.
    if (transition < TRANS_LINEAR || transition > TRANS_SPRING) {
        push_error(fmt::format("Tween::set_trans: no transition {}", static_cast<std::int64_t>(transition)));
    } else {
        transition_ = transition;
    }
    return Ref<Tween>(this);
}

Ref<Tween> Tween::set_ease(EaseType ease) {
    if (ease < EASE_IN || ease > EASE_OUT_IN) {
        push_error(fmt::format("Tween::set_ease: no ease {}", static_cast<std::int64_t>(ease)));
    } else {
        ease_ = ease;
    }
    return Ref<Tween>(this);
}

Ref<Tween> Tween::set_speed_scale(double speed) {
    if (!std::isfinite(speed)) {
        push_error(fmt::format("Tween::set_speed_scale: the speed must be finite, got {}", speed));
    } else {
        // Zero and negative speeds are accepted, but step() turns a negative time into 0, so a
        // tween never runs backwards.
        speed_scale_ = speed;
    }
    return Ref<Tween>(this);
}

Ref<Tween> Tween::bind_node(Node* node) {
    if (!node) {
        push_error("Tween::bind_node: the node is null");
        return Ref<Tween>(this);
    }
    // Only the id is kept, so binding does not keep the node alive.
    bound_node_ = node->get_instance_id();
    is_bound_ = true;
    return Ref<Tween>(this);
}

Node* Tween::bound_node() const {
    return cast_to<Node>(ObjectDB::get_instance(bound_node_));
}

bool Tween::bound_node_gone() const {
    // is_bound_ tells a tween whose node was freed from one that was never bound; the lookup gives
    // no node in both cases.
    return is_bound_ && !bound_node();
}

void Tween::play() { running_ = true; }
void Tween::pause() { running_ = false; }

// Keeps the steps but clears started_, so append() accepts tweeners again, and the next step()
// after play() begins at the first step with its counters at zero.
void Tween::stop() {
    running_ = false;
    started_ = false;
    dead_ = false;
}

// Only marks the tween: a step() in progress ends at its next check of dead_, and the scene tree
// drops the tween in its next sweep.
void Tween::kill() {
    running_ = false;
    dead_ = true;
}

bool Tween::is_valid() const {
    // A freed bound node makes the tween invalid at once, before step() has noticed it and called
    // kill().
    return valid_ && !dead_ && !bound_node_gone();
}

bool Tween::is_running() const {
    return running_ && is_valid();
}

void Tween::start_step() {
    // Time adds up over all the steps of a loop and restarts only with the first one, so that
    // step() can recognize a loop that took no time.
    loop_time_ = current_step_ == 0 ? 0.0 : loop_time_;
    for (const Ref<Tweener>& tweener : steps_[current_step_]) tweener->start();
}

bool Tween::custom_step(double delta) {
    return step(delta);
}

bool Tween::step(double delta) {
    if (dead_) return false;
    if (bound_node_gone()) {
        kill();
        return false;
    }
    if (!running_) return true;
    // The tween waits while its node is outside the tree; returning true keeps it in the scene
    // tree's list.
    if (is_bound_ && !bound_node()->is_inside_tree()) return true;
    // Reached when a callback of this tween calls custom_step(); a nested run would move
    // current_step_ under the outer loop.
    if (stepping_) {
        push_error("Tween::step: the tween is already being stepped");
        return true;
    }
    if (!started_) {
        if (steps_.empty()) {
            push_error("Tween: a tween started without tweeners; it is dropped");
            kill();
            return false;
        }
        started_ = true;
        current_step_ = 0;
        loops_done_ = 0;
        total_time_ = 0.0;
        start_step();
    }
    // Callbacks may drop every other reference.
    const Ref<Tween> keep(this);
    stepping_ = true;
    // Shared by the exits below, so that stepping_ is not left set, which would block later steps.
    const auto done = [this] {
        stepping_ = false;
        return !dead_;
    };

    double remaining = delta * speed_scale_;
    // Negative, NaN and infinite times count as 0; tweeners that need no time can still finish.
    if (!(remaining >= 0.0) || !std::isfinite(remaining)) remaining = 0.0;
    total_time_ += remaining;
    int instant_loops = 0;
    while (running_ && !dead_) {
        bool active = false;
        double left = remaining;
        // Each tweener of the step gets the full time and leaves in tweener_delta what it did not
        // use; the smallest rest is carried on. With 0.5 s, tweeners needing 0.2 s and 0.3 s leave
        // 0.3 and 0.2, so the next step gets 0.2 s.
        for (const Ref<Tweener>& tweener : steps_[current_step_]) {
            double tweener_delta = remaining;
            // The call stands left of the ||, since on the right it would be skipped once another
            // tweener is active.
            active = tweener->step(tweener_delta) || active;
            left = std::min(left, tweener_delta);
            // A callback may have freed the bound node or killed the tween:
            // nothing of it runs after that.
            if (dead_ || bound_node_gone()) {
                kill();
                return done();
            }
        }
        loop_time_ += remaining - left;
        remaining = left;
        // An unfinished tweener holds the whole step until the next frame.
        if (active) break;

        const std::size_t finished_step = current_step_;
        emit_signal("step_finished", static_cast<std::int64_t>(finished_step));
        // Signal handlers may kill the tween or free its node, hence this check after the signal.
        if (dead_ || bound_node_gone()) return done();
        ++current_step_;
        if (current_step_ < steps_.size()) {
            start_step();
            // The next step spends the rest of the time within this same frame, so no time is lost
            // between steps.
            continue;
        }
        ++loops_done_;
        if (loops_ > 0 && loops_done_ >= loops_) {
            // The state is settled before the signal, so a handler of "finished" already sees an
            // invalid tween that is not running. The last loop emits this signal in place of
            // "loop_finished".
            running_ = false;
            dead_ = true;
            stepping_ = false;
            emit_signal("finished");
            return false;
        }
        emit_signal("loop_finished", loops_done_);
        if (dead_ || bound_node_gone()) return done();
        // Must be read before start_step(), which resets loop_time_ for the first step.
        const bool took_no_time = loop_time_ <= 0.0;
        current_step_ = 0;
        start_step();
        if (took_no_time) {
            if (loops_ <= 0) {
                push_error("Tween: an endless loop whose steps take no time would never end; the "
                           "tween is stopped");
                kill();
                return done();
            }
            // The new loop has already been started, so the next frame goes on from its first
            // step.
            if (++instant_loops >= kMaxInstantLoopsPerFrame) break;
        }
    }
    return done();
}

void Tween::_bind_methods(ClassBuilder<Tween>& c) {
    c.doc("A sequence of property animations, calls and waits run by the scene tree.");
    c.method("tween_property", &Tween::tween_property,
             {"object", "property", "final_val", "duration"});
    c.method("tween_callback", &Tween::tween_callback, {"callback"});
    c.method("tween_interval", &Tween::tween_interval, {"time"});
    c.method("parallel", &Tween::parallel);
    c.method("chain", &Tween::chain);
    // Called without an argument, set_parallel turns grouping on and set_loops makes the tween
    // endless.
    c.method("set_parallel", &Tween::set_parallel, {"parallel"}).defaults({true});
    c.method("set_loops", &Tween::set_loops, {"loops"}).defaults({0});
    c.method("get_loops_left", &Tween::get_loops_left);
    c.method("set_trans", &Tween::set_trans, {"trans"});
    c.method("get_trans", &Tween::get_trans);
    c.method("set_ease", &Tween::set_ease, {"ease"});
    c.method("get_ease", &Tween::get_ease);
    c.method("set_speed_scale", &Tween::set_speed_scale, {"speed"});
    c.method("bind_node", &Tween::bind_node, {"node"});
    c.method("play", &Tween::play);
    c.method("pause", &Tween::pause);
    c.method("stop", &Tween::stop);
    c.method("kill", &Tween::kill);
    c.method("is_valid", &Tween::is_valid);
    c.method("is_running", &Tween::is_running);
    c.method("get_total_elapsed_time", &Tween::get_total_elapsed_time);
    c.method("custom_step", &Tween::custom_step, {"delta"});
    // Both signals with an argument declare a 64-bit integer, which is why step() casts the step
    // index before emitting it.
    c.signal<std::int64_t>("step_finished", {"idx"});
    c.signal<std::int64_t>("loop_finished", {"loop_count"});
    c.signal("finished");
}

}  // namespace engine
