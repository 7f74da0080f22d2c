#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/key.hpp"
#include "engine/object/ref.hpp"
#include "engine/object/ref_counted.hpp"
#include "engine/scene/callback_tweener.hpp"
#include "engine/scene/interval_tweener.hpp"
#include "engine/scene/property_tweener.hpp"
#include "engine/variant/node_path.hpp"

namespace engine {

class Node;
class SceneTree;

// A sequence of animation steps run by the scene tree: property changes
// over time, calls and waits. Made with Node::create_tween (bound to that
// node) or SceneTree::create_tween; the tree keeps it while it runs and
// steps it in every process frame after the nodes' process pass and the
// deferred calls, starting in the frame it was made in when that is before
// the pass.
//
// Each tween_* call appends a step; parallel() (or set_parallel) makes the
// next tweener run together with the previous one in the same step. A step
// ends when all its tweeners have, and the time they did not use runs on
// into the next step in the same frame; a step that takes no time completes
// in the first frame it is stepped. After the last step the sequence loops
// as often as set_loops says (0: endlessly), reading the start values again
// at each loop; an endless loop whose steps take no time would never give
// the frame back, so it is stopped with an error.
//
// A bound tween halts while its node is outside the tree and dies with it:
// once the node is freed nothing of the tween runs any more. A tween that
// has finished or been killed is invalid and takes no new tweeners; tweeners
// can only be added before the first step (stop() resets it for that).
class Tween : public RefCounted {
    VX_CLASS(Tween, RefCounted)

  public:
    enum TransitionType : std::int64_t {
        TRANS_LINEAR,
        TRANS_SINE,
        TRANS_QUINT,
        TRANS_QUART,
        TRANS_QUAD,
        TRANS_EXPO,
        TRANS_ELASTIC,
        TRANS_CUBIC,
        TRANS_CIRC,
        TRANS_BOUNCE,
        TRANS_BACK,
        TRANS_SPRING,
    };
    enum EaseType : std::int64_t { EASE_IN, EASE_OUT, EASE_IN_OUT, EASE_OUT_IN };

    Tween();
    ~Tween() override;

    // Animates `property` of `object` (a property path: "modulate:a") to
    // `final_value` over `duration` seconds. Refused with an error (and no
    // tweener) when the object is null, the property does not exist, the
    // final value is of another type than the property's (ints and floats
    // are converted into each other), the type cannot be animated, or the
    // duration is negative or NaN.
    Ref<PropertyTweener> tween_property(Object* object, const NodePath& property,
                                        const Variant& final_value, double duration);
    Ref<CallbackTweener> tween_callback(const Callable& callback);
    // A wait; refused for negative or NaN times.
    Ref<IntervalTweener> tween_interval(double time);

    Ref<Tween> parallel();
    Ref<Tween> chain();
    Ref<Tween> set_parallel(bool parallel = true);
    // Runs the sequence `loops` times; 0 repeats it until killed.
    Ref<Tween> set_loops(std::int64_t loops = 0);
    // Loops still to run after the current one; -1 for an endless tween.
    std::int64_t get_loops_left() const;
    // The default transition and ease of the property tweeners that set none.
    Ref<Tween> set_trans(TransitionType transition);
    TransitionType get_trans() const { return transition_; }
    Ref<Tween> set_ease(EaseType ease);
    EaseType get_ease() const { return ease_; }
    Ref<Tween> set_speed_scale(double speed);
    // Binds the tween to a node (Node::create_tween does this).
    Ref<Tween> bind_node(Node* node);

    void play();
    void pause();
    // Halts and goes back to the start; tweeners may be added again.
    void stop();
    void kill();
    bool is_valid() const;
    bool is_running() const;
    double get_total_elapsed_time() const { return total_time_; }
    // Advances the tween by `delta` seconds now; false once it is over.
    bool custom_step(double delta);

    // One frame's step by the scene tree; false when the tree can drop it.
    bool step(double delta);

    // Makes `value` the type of `reference` where the engine allows it (int
    // and float convert into each other); false for another type.
    static bool match_property_type(const Variant& reference, Variant& value);

    static void _bind_methods(ClassBuilder<Tween>& c);

  private:
    friend class SceneTree;

    // Adds a tweener to the current step, or as a new step; false (with an
    // error) when the tween takes none now.
    bool append(const Ref<Tweener>& tweener, const char* method);
    void start_step();
    // Whether the bound node is gone (an unbound tween never is).
    bool bound_node_gone() const;
    Node* bound_node() const;

    std::vector<std::vector<Ref<Tweener>>> steps_;
    std::size_t current_step_ = 0;
    std::int64_t loops_ = 1;
    std::int64_t loops_done_ = 0;
    TransitionType transition_ = TRANS_LINEAR;
    EaseType ease_ = EASE_IN_OUT;
    double speed_scale_ = 1.0;
    double total_time_ = 0.0;
    // Time the current loop has used so far (a loop that uses none while
    // endless would never end).
    double loop_time_ = 0.0;
    ObjectId bound_node_;
    bool is_bound_ = false;
    bool valid_ = false;
    bool running_ = true;
    bool started_ = false;
    bool dead_ = false;
    bool parallel_all_ = false;
    bool parallel_next_ = false;
    bool stepping_ = false;
};

template <>
struct VariantCaster<Tween::TransitionType> : IntEnumCaster<Tween::TransitionType> {};
template <>
struct VariantCaster<Tween::EaseType> : IntEnumCaster<Tween::EaseType> {};

}  // namespace engine
