/*
 * Runs frames over a tree of nodes under one root window: iteration() dispatches input, takes
 * fixed-size physics frames out of an accumulator, runs one process frame, then settles the layout
 * and redraws. The passes over nodes share a cached snapshot of the tree order, and entry()
 * decides for each index whether the stored pointer can still be used. Deferred calls and frees
 * are flushed at the end of each physics and process frame, after the pass over the nodes.
 * iteration() starts the tree itself if needed, and runs no frame once finalize() has been called.
 */
#include "engine/scene/scene_tree.hpp"

#include <cmath>
#include <string>

#include "engine/gui/layout_queue.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/main/engine.hpp"
#include "engine/main/message_queue.hpp"
#include "engine/object/class_db.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/tween.hpp"
#include "engine/scene/window.hpp"

namespace engine {

namespace {

// Accumulated frame times are sums of rounded values; a physics step that
// is short of full by less than this still counts as due.
constexpr double kStepTolerance = 1e-7;

// Entry i of a pass's order: the pointer while the nodes are as they were
// when the order was taken, else whatever still lives under that id.
template <class T>
T* entry(const std::vector<T*>& pointers, const std::vector<ObjectId>& ids, std::size_t i,
         std::uint64_t version, std::uint64_t current) {
    // Callers read the current version anew for each index, so a callback at index 3 that changes
    // the structure sends index 4 onward through the id lookup.
    if (version == current) return pointers[i];
    return cast_to<T>(ObjectDB::get_instance(ids[i]));
}

}  // namespace

SceneTree::SceneTree() {
    // The queue installs itself as the target of deferred signal connections.
    MessageQueue::get_singleton();
    root_ = make_object<Window>();
    root_->set_name("root");
    Engine* engine = Engine::get_singleton();
    // A main loop that is already registered stays in place here; initialize() takes over the role
    // in any case.
    if (!engine->get_main_loop()) engine->set_main_loop(this);
}

SceneTree::~SceneTree() {
    finalize();
    Engine* engine = Engine::get_singleton();
    // Another loop may have been registered since, and its registration must survive this tree.
    if (engine->get_main_loop() == this) engine->set_main_loop(nullptr);
}

void SceneTree::initialize() {
    // A finalized tree cannot start again, because its root is gone.
    if (initialized_ || finalized_) return;
    initialized_ = true;
    Engine::get_singleton()->set_main_loop(this);
    root_->propagate_enter_tree(this);
    // Entering the tree runs callbacks, so the root is checked again before the ready pass.
    if (root_->is_inside_tree()) root_->propagate_ready();
}

Node* SceneTree::get_current_scene() const {
    return current_scene_.get();
}

void SceneTree::set_current_scene(Node* scene) {
    // Only records the scene: the node is neither added to the tree nor taken out of it.
    current_scene_ = Handle<Node>(scene);
}

void SceneTree::quit(int exit_code) {
    // Nothing stops here; iteration() returns the flag at its end, so the running frame completes.
    // A later call replaces the exit code.
    quit_requested_ = true;
    exit_code_ = exit_code;
}

std::shared_ptr<const SceneTree::TreeOrder> SceneTree::tree_order() const {
    const std::uint64_t version = Node::structure_version();
    // A pass that still holds the older snapshot keeps it alive through its own shared_ptr when
    // this function replaces the cached one.
    if (tree_order_ && tree_order_->version == version) return tree_order_;
    auto order = std::make_shared<TreeOrder>();
    order->version = version;
    if (root_) {
        std::vector<Node*> pending{root_};
        while (!pending.empty()) {
            Node* node = pending.back();
            pending.pop_back();
            order->nodes.push_back(node);
            order->ids.push_back(node->get_instance_id());
            if (auto* item = cast_to<CanvasItem>(node)) {
                order->items.push_back(item);
                order->item_ids.push_back(node->get_instance_id());
            }
            const auto& children = node->get_children();
            // Pushed last to first, so that the first child is popped next: a root with children A
            // and B, where A has a child A1, gives root, A, A1, B.
            for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
        }
    }
    tree_order_ = std::move(order);
    return tree_order_;
}

void SceneTree::dispatch_input() {
    for (const Ref<InputEvent>& event : Input::get_singleton()->take_pending_events()) {
        // Checked for each event, as handling the one before may have changed the tree.
        if (root_ && root_->is_inside_tree()) root_->push_input(event);
    }
}

void SceneTree::physics_frame(double step) {
    Engine* engine = Engine::get_singleton();
    physics_delta_ = step;
    engine->begin_physics_frame();
    const std::shared_ptr<const TreeOrder> order = tree_order();
    for (std::size_t i = 0; i < order->nodes.size(); ++i) {
        Node* node = entry(order->nodes, order->ids, i, order->version, Node::structure_version());
        // Skips a node that an earlier callback of this pass freed, took out of the tree or
        // switched off. A node added during the pass is not in the snapshot and waits for the next
        // one.
        if (node && node->tree_ == this && node->physics_process_) {
            call_virtual(*node, "_physics_process", &Node::_physics_process, step);
        }
    }
    engine->end_physics_frame();
    // Calls go before frees, so that a deferred call can still reach an object queued for freeing
    // in the same frame.
    MessageQueue::get_singleton()->flush_calls();
    MessageQueue::get_singleton()->flush_frees();
}

void SceneTree::process_frame(double delta) {
    Engine* engine = Engine::get_singleton();
    process_delta_ = delta;
    engine->begin_process_frame(delta);
    const std::shared_ptr<const TreeOrder> order = tree_order();
    for (std::size_t i = 0; i < order->nodes.size(); ++i) {
        Node* node = entry(order->nodes, order->ids, i, order->version, Node::structure_version());
        if (node && node->tree_ == this && node->process_internal_) {
            node->process_internal(delta);
            // The internal step may have changed the tree or freed this very node, so the pointer
            // is fetched again before _process.
            node = entry(order->nodes, order->ids, i, order->version, Node::structure_version());
        }
        if (node && node->tree_ == this && node->process_) {
            call_virtual(*node, "_process", &Node::_process, delta);
        }
    }
    engine->end_process_frame();
    MessageQueue::get_singleton()->flush_calls();
    process_tweens(delta);
    MessageQueue::get_singleton()->flush_frees();
}

Ref<Tween> SceneTree::create_tween() {
    Ref<Tween> tween = make_ref<Tween>();
    // Tween::append() refuses tweens without this flag.
    tween->valid_ = true;
    tweens_.push_back(tween);
    return tween;
}

void SceneTree::process_tweens(double delta) {
    // Tweens made by the callbacks of this pass start in the next frame.
    const std::vector<Ref<Tween>> running = tweens_;
    // Iterating the copy also keeps the loop valid when a callback calls create_tween(), which may
    // reallocate tweens_.
    for (const Ref<Tween>& tween : running) {
        if (!tween->step(delta)) tween->dead_ = true;
    }
    // Erasing after the loop also sweeps out tweens that kill() marked dead since the last pass.
    std::erase_if(tweens_, [](const Ref<Tween>& tween) { return tween->dead_; });
}

void SceneTree::redraw_pass() {
    const std::shared_ptr<const TreeOrder> order = tree_order();
    for (std::size_t i = 0; i < order->items.size(); ++i) {
        CanvasItem* item =
            entry(order->items, order->item_ids, i, order->version, Node::structure_version());
        if (item && item->is_redraw_queued() && item->is_inside_tree() &&
            item->is_visible_in_tree()) {
            item->draw_now();
        }
    }
}

bool SceneTree::iteration(double frame_time) {
    if (!initialized_) initialize();
    if (finalized_) return true;
    // The negated comparison also catches NaN, which fails every ordered comparison.
    if (!(frame_time >= 0.0) || !std::isfinite(frame_time)) frame_time = 0.0;

    dispatch_input();

    const Engine* engine = Engine::get_singleton();
    const double step = 1.0 / engine->get_physics_ticks_per_second();
    physics_accumulator_ += frame_time;
    int steps = 0;
    // At 60 ticks per second a step is about 0.01667 s, so a frame of 0.04 s runs two physics
    // frames, if the limit allows, and leaves about 0.00667 s for later.
    while (physics_accumulator_ + kStepTolerance >= step &&
           steps < engine->get_max_physics_steps_per_frame()) {
        physics_frame(step);
        physics_accumulator_ -= step;
        ++steps;
    }
    // The tolerance lets a step run slightly early, which can leave a tiny negative remainder.
    if (physics_accumulator_ < 0.0) physics_accumulator_ = 0.0;
    // A stall longer than the catch-up limit is not made up later.
    if (physics_accumulator_ + kStepTolerance >= step) physics_accumulator_ = 0.0;

    process_frame(frame_time);
    if (root_) root_->update_camera();
    // Layout settles after everything that may change it, before drawing.
    LayoutQueue::get_singleton()->flush(*this);
    redraw_pass();
    if (frame_drawn_hook_) frame_drawn_hook_(*this, frames_drawn_);
    ++frames_drawn_;
    return quit_requested_;
}

bool SceneTree::step(double frame_time) {
    if (!(frame_time >= 0.0) || !std::isfinite(frame_time)) {
        push_error("SceneTree::step: the frame time must be a finite number of seconds, got " +
                   std::to_string(frame_time));
        frame_time = 0.0;
    }
    Time* time = Time::get_singleton();
    if (time->is_manual_clock()) {
        // The manual clock counts whole microseconds, so the fraction is carried over. At 1/60 s
        // per frame, the first frame advances it by 16666 and carries about 0.67, and the second
        // advances it by 16667.
        const double usec = frame_time * 1e6 + clock_carry_usec_;
        const double whole = std::floor(usec);
        clock_carry_usec_ = usec - whole;
        time->advance_manual_clock(static_cast<std::uint64_t>(whole));
    }
    return iteration(frame_time);
}

bool SceneTree::step() {
    return step(1.0 / Engine::get_singleton()->get_physics_ticks_per_second());
}

void SceneTree::finalize() {
    if (finalized_) return;
    // Set before anything is freed, so that an exit callback calling finalize() again returns at
    // once.
    finalized_ = true;
    if (root_) {
        // root_ stays set while the nodes leave, so their exit callbacks can
        // still reach the root.
        const ObjectId root_id = root_->get_instance_id();
        root_->free();
        // Looked up by the saved id, since root_ dangles once the free has succeeded.
        if (ObjectDB::is_alive(root_id))
            push_error("SceneTree::finalize: the root could not be freed");
        root_ = nullptr;
    }
    MessageQueue::get_singleton()->flush_frees();
    tweens_.clear();
}

void SceneTree::_bind_methods(ClassBuilder<SceneTree>& c) {
    c.doc("The scene tree: the root window and the frame loop that drives it.");
    c.method("get_root", &SceneTree::get_root);
    c.method("quit", &SceneTree::quit, {"exit_code"}).defaults({0});
    c.method("get_current_scene", &SceneTree::get_current_scene);
    c.method("set_current_scene", &SceneTree::set_current_scene, {"child_node"});
    c.property("current_scene", "get_current_scene", "set_current_scene");
    c.method("create_tween", &SceneTree::create_tween);
}

}  // namespace engine
