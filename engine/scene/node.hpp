#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object/object.hpp"
#include "engine/object/ref.hpp"
#include "engine/variant/node_path.hpp"
#include "engine/variant/string_name.hpp"

namespace engine {

class InputEvent;
class SceneTree;
class Tween;
class Viewport;

// The building block of the scene tree: a named node with an ordered list of
// children. Sibling names are unique. Nodes are found by relative paths
// ("Ships", "../Objects/Station") or absolute ones ("/root/World"), and by
// unique names ("%Field"), which resolve through the node that owns them in
// their scene.
//
// Entering the tree: a subtree added under a node that is inside the tree
// enters at once: every node gets _enter_tree top-down, then _ready bottom-up
// (children before their parent). A subtree added outside the tree does this
// when its parent enters. _ready runs once per node, however often it enters.
// Leaving runs _exit_tree bottom-up, children in reverse order first.
//
// Lifetime: a node made with make_object<T>() belongs to the object table;
// the tree does not own it but freeing a node frees its children. queue_free
// frees it at the end of the current frame (also outside the tree); free()
// frees it at once. Keep nodes across frames through Handle<T>.
//
// Callbacks are C++ virtuals called through the engine boundary. A class
// whose C++ code overrides _process, _physics_process, _input or
// _unhandled_input, or that registers one of them as a virtual method, has
// that processing switched on when it first becomes ready; set_process and
// friends switch it explicitly.
//
// Freeing a subtree that holds an extension instance inside a call of its
// own (a handler freeing its container) detaches that instance at once; it
// gets _exit_tree and is freed when its call returns.
class Node : public Object {
    VX_CLASS(Node, Object)

  public:
    Node();
    ~Node() override;

    const StringName& get_name() const { return name_; }
    // Characters that paths give a meaning to (. : @ / " %) become "_"; a
    // name already used by a sibling gets a number appended.
    void set_name(const StringName& name);

    // Internal children belong to the node's own implementation (a scroll
    // container's scroll bars): they sit before (FRONT) or after (BACK) the
    // ordinary children and are left out of the child count and indexes
    // unless asked for.
    enum InternalMode { INTERNAL_MODE_DISABLED = 0, INTERNAL_MODE_FRONT = 1, INTERNAL_MODE_BACK = 2 };

    // Adds `child` as the last child (of its internal group). Refused with an
    // error when the child is null, already has a parent, is this node or
    // one of its ancestors. A child without a name, or with one a sibling
    // already uses, gets a generated name: "@Class@N" or "@Name@N" from a
    // counter, or with `force_readable_name` the class name or the name with
    // a number appended ("Shot2"), which is slower.
    // `internal` is an InternalMode; other values count as DISABLED.
    void add_child(Node* child, bool force_readable_name = false,
                   std::int64_t internal = INTERNAL_MODE_DISABLED);
    // Detaches a child (leaving the tree if inside it); the child is not freed.
    void remove_child(Node* child);
    // Moves a child within its own group (internal children stay internal);
    // the index counts within that group.
    void move_child(Node* child, std::int64_t to_index);
    std::int64_t get_child_count(bool include_internal = false) const;
    // Negative indexes count from the end; out of range gives nullptr.
    Node* get_child(std::int64_t index, bool include_internal = false) const;
    // Every child, internal ones included, in drawing order.
    const std::vector<Node*>& get_children() const { return children_; }
    Node* get_parent() const { return parent_; }
    // Position among the siblings, -1 without a parent.
    std::int64_t get_index(bool include_internal = false) const;
    bool is_internal() const { return internal_mode_ != INTERNAL_MODE_DISABLED; }
    bool is_ancestor_of(const Node* node) const;

    // Path lookups. get_node reports a missing node as an error; the other
    // two are silent.
    Node* get_node(const NodePath& path) const;
    Node* get_node_or_null(const NodePath& path) const;
    bool has_node(const NodePath& path) const { return get_node_or_null(path) != nullptr; }
    // The node at `path` as a T; nullptr when missing or of another class.
    template <class T>
    T* get_node_as(const NodePath& path) const {
        return cast_to<T>(get_node_or_null(path));
    }
    // "/root/..." inside the tree; the relative path from the top ancestor outside it.
    NodePath get_path() const;

    // The owner is the root of the scene this node belongs to; it must be an
    // ancestor. A node with a unique name is found as "%Name" from its owner
    // and from every node the owner owns.
    void set_owner(Node* owner);
    Node* get_owner() const { return owner_; }
    void set_unique_name_in_owner(bool enabled);
    bool is_unique_name_in_owner() const { return unique_name_; }

    SceneTree* get_tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    bool is_node_ready() const { return ready_; }
    // The nearest viewport above (or this node when it is one); nullptr outside the tree.
    Viewport* get_viewport() const;

    // A tween bound to this node, run by its tree (or, outside the tree, by
    // the running scene tree; it halts until the node enters). Null with an
    // error when no scene tree runs.
    Ref<Tween> create_tween();

    // Frees the node (and its children) at the end of the current frame.
    // Calling it again does nothing more.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_for_deletion_; }

    // Calls a method by name at the frame's deferred-call point; skipped if
    // the node is freed first.
    template <class... Args>
    void call_deferred(const StringName& method, Args&&... args) {
        call_deferredv(method, std::vector<Variant>{Variant(std::forward<Args>(args))...});
    }
    void call_deferredv(const StringName& method, std::vector<Variant> args);

    void set_process(bool enabled) { process_ = enabled; }
    bool is_processing() const { return process_; }
    void set_physics_process(bool enabled) { physics_process_ = enabled; }
    bool is_physics_processing() const { return physics_process_; }
    void set_process_input(bool enabled) { process_input_ = enabled; }
    bool is_processing_input() const { return process_input_; }
    void set_process_unhandled_input(bool enabled) { process_unhandled_input_ = enabled; }
    bool is_processing_unhandled_input() const { return process_unhandled_input_; }
    // The engine class's own work of each process frame (an animated
    // sprite's frames), at the node's tree position just before _process;
    // independent of set_process, which belongs to the node's script.
    void set_process_internal(bool enabled) { process_internal_ = enabled; }
    bool is_processing_internal() const { return process_internal_; }
    // The current frame's time step (0 outside the tree).
    double get_process_delta_time() const;
    double get_physics_process_delta_time() const;

    // The callbacks. The engine calls them; they do nothing here.
    virtual void _enter_tree() {}
    virtual void _exit_tree() {}
    virtual void _ready() {}
    virtual void _process(double /*delta*/) {}
    virtual void _physics_process(double /*delta*/) {}
    virtual void _input(const Ref<InputEvent>& /*event*/) {}
    virtual void _unhandled_input(const Ref<InputEvent>& /*event*/) {}

    static void _bind_methods(ClassBuilder<Node>& c);

  protected:
    void _predelete() override;
    void _before_free_after_call() override;

    // Engine-side hooks of the node classes (each override calls its base):
    // entering runs before _enter_tree, leaving after _exit_tree.
    virtual void enter_tree_internal() {}
    virtual void exit_tree_internal() {}
    // Runs in the process pass while set_process_internal is on.
    virtual void process_internal(double /*delta*/) {}
    // A child was linked in (before it enters the tree), unlinked (after it
    // left), or moved among its siblings.
    virtual void add_child_notify(Node* /*child*/) {}
    virtual void remove_child_notify(Node* /*child*/) {}
    virtual void move_child_notify(Node* /*child*/) {}
    // Whether the nearest registration of a callback belongs to a class below
    // `declaring_class` (the callback is overridden and registered).
    bool overrides_callback(const StringName& name, const StringName& declaring_class) const;

  private:
    friend class SceneTree;

    // Counts every change to any node's children or tree membership, so that
    // the scene tree can keep its processing order until something moves.
    static std::uint64_t structure_version();
    static void structure_changed();

    void propagate_enter_tree(SceneTree* tree);
    void propagate_ready();
    void propagate_exit_tree();
    // Out of the tree without callbacks, for a destructor.
    void detach_silently();
    // Children of `this` whose owner is no longer an ancestor lose it.
    void clear_foreign_owners(const Node* subtree_root);

    StringName unique_sibling_name(const StringName& wanted) const;
    void register_unique_name();
    void unregister_unique_name();
    Node* find_unique(const StringName& name) const;

    StringName name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::unordered_map<StringName, Node*> children_by_name_;
    // How many of children_ are internal at the front and at the back.
    std::size_t internal_front_ = 0;
    std::size_t internal_back_ = 0;
    InternalMode internal_mode_ = INTERNAL_MODE_DISABLED;
    Node* owner_ = nullptr;
    bool unique_name_ = false;
    // Nodes this one owns under a unique name.
    std::unordered_map<StringName, Node*> unique_nodes_;
    SceneTree* tree_ = nullptr;
    bool ready_ = false;
    bool queued_for_deletion_ = false;
    bool process_ = false;
    bool physics_process_ = false;
    bool process_input_ = false;
    bool process_unhandled_input_ = false;
    bool process_internal_ = false;
    // Left the tree while inside a call of its own: _exit_tree runs when
    // that call returns.
    bool exit_tree_after_call_ = false;
};

}  // namespace engine
