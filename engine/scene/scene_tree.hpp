#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/main/main_loop.hpp"
#include "engine/object/handle.hpp"
#include "engine/object/ref.hpp"

namespace engine {

class CanvasItem;
class Node;
class Tween;
class Window;

// The scene tree: the root window with everything under it, and the frame
// loop that drives it. Nodes added under the root before initialize() (the
// project's autoloads) all enter the tree together when it starts, so each
// of them is ready only once all of them are present.
//
// One frame (iteration), always in this order:
//   1. input: every event fed to Input since the last frame is dispatched
//      through the root viewport (_input, the GUI, _unhandled_input);
//   2. physics frames at the fixed physics rate: as many as the time
//      accumulated so far holds (at most Engine's max steps per frame; the
//      rest of a longer stall is dropped). Each one calls _physics_process
//      on every physics-processing node in tree order, then runs the
//      deferred calls, then the deferred frees;
//   3. the process frame: _process with the frame time on every processing
//      node in tree order, then the deferred calls, then one step of every
//      running tween, then the deferred frees;
//   4. the current camera sets the viewport's canvas transform;
//   5. the redraw pass: _draw on every canvas item that queued a redraw and
//      is visible, in tree order.
// A quit request ends the loop after the frame in which it was made.
class SceneTree : public MainLoop {
    VX_CLASS(SceneTree, MainLoop)

  public:
    SceneTree();
    ~SceneTree() override;

    Window* get_root() const { return root_; }

    // The root enters the tree; what was added under it gets _enter_tree and
    // _ready as one subtree (children before parents, siblings in order).
    void initialize() override;
    bool is_initialized() const { return initialized_; }
    // One frame of `frame_time` seconds (negative or NaN counts as 0);
    // true when quit was requested.
    bool iteration(double frame_time) override;
    // The deterministic driver for tests and fixed-rate runs: advances the
    // manual clock (when Time uses one) by the frame time, then iterates.
    bool step(double frame_time);
    // One physics step's worth of time.
    bool step();
    // Frees everything under the root (every node leaves the tree first) and
    // runs the frees still queued.
    void finalize() override;

    // Asks the loop to end after this frame with `exit_code`.
    void quit(int exit_code = 0);
    bool is_quit_requested() const { return quit_requested_; }
    int get_exit_code() const { return exit_code_; }

    Node* get_current_scene() const;
    void set_current_scene(Node* scene);

    double get_process_delta_time() const { return process_delta_; }
    double get_physics_process_delta_time() const { return physics_delta_; }

    // A tween run by this tree, bound to no node (Node::create_tween binds
    // one); the tree keeps it until it finishes or is killed.
    Ref<Tween> create_tween();
    // The tweens the tree is keeping, in creation order.
    const std::vector<Ref<Tween>>& get_processed_tweens() const { return tweens_; }

    // Runs after the redraw pass of every frame with the frame's index (from
    // 0); the renderer hooks in here to capture frames. There is none by
    // default, so nothing is rendered unless asked.
    using FrameDrawnHook = std::function<void(SceneTree&, std::uint64_t frame)>;
    void set_frame_drawn_hook(FrameDrawnHook hook) { frame_drawn_hook_ = std::move(hook); }

    static void _bind_methods(ClassBuilder<SceneTree>& c);

  private:
    void dispatch_input();
    void physics_frame(double step);
    void process_frame(double delta);
    void redraw_pass();
    void process_tweens(double delta);
    // Every node of the tree in tree order (a node before its children,
    // siblings in order) as it was at one structure version of the nodes.
    // A pass holds its own copy; while nothing has moved since, the pointers
    // are good, and after a callback changed the tree each node is looked up
    // again by id, so that callbacks may free any of them.
    struct TreeOrder {
        std::uint64_t version = 0;
        std::vector<Node*> nodes;
        std::vector<ObjectId> ids;
        // The canvas items among nodes, in the same order.
        std::vector<CanvasItem*> items;
        std::vector<ObjectId> item_ids;
    };
    // Kept until the tree changes.
    std::shared_ptr<const TreeOrder> tree_order() const;

    mutable std::shared_ptr<const TreeOrder> tree_order_;

    // Owned by the object table, freed by finalize().
    Window* root_ = nullptr;
    Handle<Node> current_scene_;
    bool initialized_ = false;
    bool finalized_ = false;
    bool quit_requested_ = false;
    int exit_code_ = 0;
    double process_delta_ = 0.0;
    double physics_delta_ = 0.0;
    double physics_accumulator_ = 0.0;
    double clock_carry_usec_ = 0.0;
    std::vector<Ref<Tween>> tweens_;
    FrameDrawnHook frame_drawn_hook_;
    std::uint64_t frames_drawn_ = 0;
};

}  // namespace engine
