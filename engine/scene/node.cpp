/*
 * Keeps a tree of nodes joined by raw parent and child pointers and runs their lifecycle
 * callbacks. Entering goes from parent to children, ready and exit from children to parent, and
 * freeing a node takes its children along. Callbacks may free or move nodes, so the propagation
 * code keeps instance ids and checks them again after calls. Two name tables, children_by_name_ in
 * the parent and unique_nodes_ in the owner, serve path lookups; renaming, moving between parents
 * and changing owners must unregister a node under its old state before registering it under the
 * new one.
 */
#include "engine/scene/node.hpp"

#include <algorithm>
#include <string>

#include "engine/input/input_event.hpp"
#include "engine/main/engine.hpp"
#include "engine/main/message_queue.hpp"
#include "engine/object/class_db.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/tween.hpp"
#include "engine/scene/window.hpp"

namespace engine {

namespace {

// Gives null when the id no longer names an object or the object is not a Node, so the result has
// to be tested before use.
Node* live_node(ObjectId id) {
    return cast_to<Node>(ObjectDB::get_instance(id));
}

// Takes a snapshot for loops that run callbacks. children_ may change during such a loop, and an
// id, unlike a pointer, can be checked after its node is gone.
std::vector<ObjectId> ids_of(const std::vector<Node*>& nodes) {
    std::vector<ObjectId> ids;
    ids.reserve(nodes.size());
    for (const Node* node : nodes) ids.push_back(node->get_instance_id());
    return ids;
}

// Frees of subtrees in progress on this thread: while one runs, an
// instance inside a call of its own leaves without its _exit_tree, which it
// gets when the call returns.
thread_local int t_subtree_frees = 0;

// Nodes live on the main thread; the counter only ever grows.
std::uint64_t g_structure_version = 0;

// Numbers the generated names that are not meant to be read ("@Sprite2D@7").
std::uint64_t g_generated_names = 0;

// '@' never survives set_name, so these cannot clash with a chosen name; the
// loop only guards against one left by an earlier generated name.
StringName generated_name(const std::unordered_map<StringName, Node*>& siblings,
                          const StringName& wanted) {
    while (true) {
        // The counter is shared by all parents. If it stands at 6, a wanted name of "Ship" gives
        // "@Ship@7".
        StringName candidate("@" + wanted.str() + "@" + std::to_string(++g_generated_names));
        if (!siblings.contains(candidate)) return candidate;
    }
}

// Holds the count up for one scope, so each early return in _predelete still lowers it. It is a
// count and not a flag because freeing a child starts a nested free.
struct SubtreeFree {
    SubtreeFree() { ++t_subtree_frees; }
    ~SubtreeFree() { --t_subtree_frees; }
    SubtreeFree(const SubtreeFree&) = delete;
    SubtreeFree& operator=(const SubtreeFree&) = delete;
};

// Both conditions are needed: a node that is not an extension instance gives false whatever its
// borrow state.
bool is_inside_own_call(const Node& node) {
    return node.borrow_state() != 0 && node.is_extension_instance();
}

String node_label(const Node& node) {
    return node.get_name().empty() ? node.get_class().str() : node.get_name().str();
}

}  // namespace

Node::Node() = default;

// The count covers all nodes together. Adding, removing, moving, entering and leaving a tree raise
// it; set_name and set_owner do not raise it themselves.
std::uint64_t Node::structure_version() {
    return g_structure_version;
}

void Node::structure_changed() {
    ++g_structure_version;
}

Node::~Node() {
    // After a normal free(), _predelete has already undone these links and nothing is left to do.
    // A node destroyed directly still has some of them.
    if (parent_ || tree_ || !children_.empty() || owner_ || !unique_nodes_.empty())
        detach_silently();
}

// --- names -----------------------------------------------------------------

void Node::set_name(const StringName& name) {
    String clean = name.str();
    for (char& c : clean) {
        // Replaces the characters that paths and generated names give a meaning to: "a/b.c"
        // becomes "a_b_c".
        if (c == '.' || c == ':' || c == '@' || c == '/' || c == '"' || c == '%') c = '_';
    }
    StringName wanted(clean);
    // Compares after the replacement, so setting the same clean name again sends no signal. A
    // generated "@Ship@7" passed back in does count as new, because it turns into "_Ship_7".
    if (wanted == name_) return;
    if (wanted.empty()) {
        push_error("Node::set_name: a node name cannot be empty");
        return;
    }
    // Must run while name_ is still the old one, since the owner's table is searched by it.
    unregister_unique_name();
    if (parent_) {
        // The old name is released before a free one is sought, so the node does not compete with
        // itself. Renaming "Ship2" to "Ship" beside an existing "Ship" gives "Ship2" again;
        // "renamed" is sent even then.
        parent_->children_by_name_.erase(name_);
        name_ = parent_->unique_sibling_name(wanted);
        parent_->children_by_name_.emplace(name_, this);
    } else {
        name_ = wanted;
    }
    register_unique_name();
    emit_signal("renamed");
}

StringName Node::unique_sibling_name(const StringName& wanted) const {
    if (!children_by_name_.contains(wanted)) return wanted;
    // "Ship" -> "Ship2", "Ship2" -> "Ship3": count on from a trailing number.
    const String& text = wanted.str();
    // Ends as the position where the trailing digits start: 4 for "Ship12", or the full length
    // when there are none.
    std::size_t digits = text.size();
    while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
    const String base = text.substr(0, digits);
    std::uint64_t number = 2;
    // At most 17 digits are read, which fits 64 bits with room for the increment. "Ship007"
    // continues as "Ship8", since leading zeros are lost; a longer run of digits is dropped from
    // the base and counting starts at 2.
    if (digits < text.size() && text.size() - digits < 18)
        number = std::stoull(text.substr(digits)) + 1;
    while (true) {
        StringName candidate(base + std::to_string(number));
        if (!children_by_name_.contains(candidate)) return candidate;
        ++number;
    }
}

// --- children ----------------------------------------------------------------

void Node::add_child(Node* child, bool force_readable_name, std::int64_t internal_value) {
    // All refusals come before the first change, so a rejected child keeps its name and links.
    if (!child) {
        push_error("Node::add_child: the child is null");
        return;
    }
    if (child == this) {
        push_error("Node::add_child: cannot add '" + node_label(*this) + "' as a child of itself");
        return;
    }
    if (child->parent_) {
        push_error("Node::add_child: cannot add '" + node_label(*child) + "' to '" +
                   node_label(*this) + "', it already has the parent '" +
                   node_label(*child->parent_) + "'");
        return;
    }
    // Such a link would close a loop, and walks up through parent_ would never end.
    if (child->is_ancestor_of(this)) {
        push_error("Node::add_child: cannot add '" + node_label(*child) +
                   "' under its own descendant '" + node_label(*this) + "'");
        return;
    }
    // The child has no parent at this point, so a tree pointer can only mean that it is a root.
    if (child->tree_) {
        push_error("Node::add_child: '" + node_label(*child) + "' is the root of a scene tree");
        return;
    }
    InternalMode internal = INTERNAL_MODE_DISABLED;
    // Any other value is treated as an ordinary child, without an error.
    if (internal_value == INTERNAL_MODE_FRONT || internal_value == INTERNAL_MODE_BACK)
        internal = static_cast<InternalMode>(internal_value);
    // A name of its own that no sibling uses is kept. Otherwise the cheap
    // form is generated unless a readable one is asked for: counting on from
    // "Name2" costs a lookup per try, which adds up when many siblings share
    // a name.
    if (child->name_.empty() || children_by_name_.contains(child->name_)) {
        // An unnamed child is named after its class. The name is written directly, not through
        // set_name, so no "renamed" signal is sent.
        const StringName wanted = child->name_.empty() ? child->get_class() : child->name_;
        child->name_ = force_readable_name ? unique_sibling_name(wanted) : generated_name(children_by_name_, wanted);
    }
    // Front internals, then the ordinary children, then back internals.
    std::size_t at = children_.size();
    if (internal == INTERNAL_MODE_FRONT) {
        // Takes the old count as the position and then raises it: with two front internals the new
        // one goes to index 2 and the count becomes 3.
        at = internal_front_++;
    } else if (internal == INTERNAL_MODE_BACK) {
        ++internal_back_;
    } else {
        // Stops short of the back internals: with six children of which one is a back internal,
        // the new child goes to index 5.
        at = children_.size() - internal_back_;
    }
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), child);
    structure_changed();
    children_by_name_.emplace(child->name_, child);
    child->parent_ = this;
    child->internal_mode_ = internal;
    child->register_unique_name();
    const ObjectId self_id = get_instance_id();
    add_child_notify(child);
    // The notification may have freed this node, so the alive check has to come before tree_ is
    // read. Outside a tree the work ends here, and the child enters later together with this node.
    if (!ObjectDB::is_alive(self_id) || child->parent_ != this || !tree_) return;

    const ObjectId child_id = child->get_instance_id();
    child->propagate_enter_tree(tree_);
    // Ready starts only after the whole subtree has entered, so a _ready callback finds its
    // descendants in the tree. The child is looked up again because an enter callback may have
    // freed it.
    if (Node* entered = live_node(child_id); entered && entered->tree_) entered->propagate_ready();
}

void Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) {
        push_error("Node::remove_child: '" + (child ? node_label(*child) : String("null")) +
                   "' is not a child of '" + node_label(*this) + "'");
        return;
    }
    const ObjectId self_id = get_instance_id();
    const ObjectId child_id = child->get_instance_id();
    // The exit callbacks run while the child is still linked, so they can reach its parent and
    // siblings.
    if (child->tree_) {
        child->propagate_exit_tree();
        // The exit callbacks may have freed or moved either node.
        if (!ObjectDB::is_alive(self_id)) return;
        child = live_node(child_id);
        if (!child || child->parent_ != this) return;
    }
    children_.erase(std::find(children_.begin(), children_.end(), child));
    structure_changed();
    children_by_name_.erase(child->name_);
    // The two counts mark the borders between the three groups in children_. They must drop
    // together with the erased entry, and before internal_mode_ is reset.
    if (child->internal_mode_ == INTERNAL_MODE_FRONT) --internal_front_;
    if (child->internal_mode_ == INTERNAL_MODE_BACK) --internal_back_;
    child->internal_mode_ = INTERNAL_MODE_DISABLED;
    child->parent_ = nullptr;
    // Owners outside the removed subtree are no longer ancestors of its nodes, so those links are
    // cut. The child itself is only unlinked, not freed.
    child->clear_foreign_owners(child);
    remove_child_notify(child);
}

void Node::move_child(Node* child, std::int64_t to_index) {
    if (!child || child->parent_ != this) {
        push_error("Node::move_child: the node is not a child of '" + node_label(*this) + "'");
        return;
    }
    // The group the child belongs to: [first, first + count) of children_.
    std::size_t first = internal_front_;
    // With seven children, two of them front and one back, the ordinary group starts at 2 and
    // holds 4.
    std::size_t group = children_.size() - internal_front_ - internal_back_;
    if (child->internal_mode_ == INTERNAL_MODE_FRONT) {
        first = 0;
        group = internal_front_;
    } else if (child->internal_mode_ == INTERNAL_MODE_BACK) {
        first = children_.size() - internal_back_;
        group = internal_back_;
    }
    const auto count = static_cast<std::int64_t>(group);
    // Negative indices count from the end of the group: -1 in a group of 4 becomes 3.
    if (to_index < 0) to_index += count;
    if (to_index < 0 || to_index >= count) {
        push_error("Node::move_child: index " + std::to_string(to_index) + " is out of range");
        return;
    }
    // The index means the position after the move. Moving A to 2 in A, B, C first leaves B, C and
    // then gives B, C, A. The child stays in the tree throughout, so no enter or exit callbacks
    // run.
    children_.erase(std::find(children_.begin(), children_.end(), child));
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(first) + to_index, child);
    structure_changed();
    move_child_notify(child);
}

std::int64_t Node::get_child_count(bool include_internal) const {
    const std::size_t count =
        include_internal ? children_.size() : children_.size() - internal_front_ - internal_back_;
    return static_cast<std::int64_t>(count);
}

Node* Node::get_child(std::int64_t index, bool include_internal) const {
    const std::int64_t count = get_child_count(include_internal);
    // Negative indices count from the end, and an index still out of range gives null without an
    // error.
    if (index < 0) index += count;
    if (index < 0 || index >= count) return nullptr;
    // With two front internals left out, index 0 reads children_[2].
    const std::size_t skip = include_internal ? 0 : internal_front_;
    return children_[static_cast<std::size_t>(index) + skip];
}

std::int64_t Node::get_index(bool include_internal) const {
    if (!parent_) return -1;
    const auto& siblings = parent_->children_;
    const std::int64_t at = std::find(siblings.begin(), siblings.end(), this) - siblings.begin();
    // An internal node always gets its position in the full list, since it has none among the
    // ordinary children. An ordinary child at position 3 behind two front internals gets 1, which
    // get_child(1) maps back to it.
    if (include_internal || internal_mode_ != INTERNAL_MODE_DISABLED) return at;
    return at - static_cast<std::int64_t>(parent_->internal_front_);
}

bool Node::is_ancestor_of(const Node* node) const {
    // Starts at the parent, so a node is not its own ancestor, and a null node gives false.
    for (const Node* up = node ? node->parent_ : nullptr; up; up = up->parent_) {
        if (up == this) return true;
    }
    return false;
}

// --- paths -------------------------------------------------------------------

Node* Node::find_unique(const StringName& name) const {
    // The names this node owns come first, then those of its owner. Unique names can thus be used
    // both from the owner and from the nodes it owns.
    if (const auto it = unique_nodes_.find(name); it != unique_nodes_.end()) return it->second;
    if (owner_) {
        if (const auto it = owner_->unique_nodes_.find(name); it != owner_->unique_nodes_.end())
            return it->second;
    }
    return nullptr;
}

Node* Node::get_node_or_null(const NodePath& path) const {
    const auto& names = path.names();
    const Node* current = this;
    std::size_t i = 0;
    if (path.is_absolute()) {
        // An absolute path needs a tree, and its first name must be that of the root, which is why
        // the walk then begins at the second name.
        if (!tree_) return nullptr;
        const Node* root = tree_->get_root();
        if (names.empty() || !root || names[0] != root->name_) return nullptr;
        current = root;
        i = 1;
    } else if (names.empty()) {
        return nullptr;
    }
    // Each name moves current one step, and null ends the walk. "../%Gun/Tip" goes to the parent,
    // then to the unique node Gun as seen from there, then to its child Tip.
    for (; i < names.size() && current; ++i) {
        const StringName& name = names[i];
        const String& text = name.str();
        if (text == ".") continue;
        if (text == "..") {
            // Going up from a node without a parent gives null, so the whole path fails.
            current = current->parent_;
        } else if (text.size() > 1 && text.front() == '%') {
            // The length test above leaves a lone "%" to be looked up as an ordinary child name.
            current = current->find_unique(StringName(std::string_view(text).substr(1)));
        } else {
            // Finds internal children too, because add_child enters every child in this table.
            const auto it = current->children_by_name_.find(name);
            current = it == current->children_by_name_.end() ? nullptr : it->second;
        }
    }
    return const_cast<Node*>(current);
}

Node* Node::get_node(const NodePath& path) const {
    Node* node = get_node_or_null(path);
    if (!node) {
        push_error("Node not found: \"" + path.to_string() + "\" (relative to \"" +
                   get_path().to_string() + "\")");
    }
    return node;
}

NodePath Node::get_path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
    // Inside a tree the path is absolute, such as "/root/Ship/Gun". Outside, it has no leading
    // slash and begins with the name of the topmost ancestor.
    String text = tree_ ? "/" : "";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) text += '/';
        text += (*it)->name_.str();
    }
    return NodePath(text);
}

// --- owner and unique names ----------------------------------------------------

void Node::set_owner(Node* owner) {
    if (owner == owner_) return;
    if (owner && !owner->is_ancestor_of(this)) {
        push_error("Node::set_owner: '" + node_label(*owner) + "' is not an ancestor of '" +
                   node_label(*this) + "'");
        return;
    }
    // The name table is reached through owner_, so the entry has to leave the old owner's table
    // before the pointer changes.
    unregister_unique_name();
    owner_ = owner;
    register_unique_name();
}

void Node::set_unique_name_in_owner(bool enabled) {
    if (enabled == unique_name_) return;
    // Unregistering does nothing unless the flag is set, so it must come before the change, and
    // registering after it.
    unregister_unique_name();
    unique_name_ = enabled;
    register_unique_name();
}

void Node::register_unique_name() {
    if (!owner_ || !unique_name_) return;
    const auto [it, inserted] = owner_->unique_nodes_.try_emplace(name_, this);
    // The first node to register a name keeps it. A later one loses its unique flag, so it will
    // not claim the name again until the flag is set anew.
    if (!inserted && it->second != this) {
        push_error("Node: the unique name \"%" + name_.str() +
                   "\" is already used in the scene of '" + node_label(*owner_) + "'; '" +
                   node_label(*this) + "' is not unique");
        unique_name_ = false;
    }
}

void Node::unregister_unique_name() {
    if (!owner_ || !unique_name_) return;
    const auto it = owner_->unique_nodes_.find(name_);
    // Erases the entry only if it is this node's own, as another node may hold the same name.
    if (it != owner_->unique_nodes_.end() && it->second == this) owner_->unique_nodes_.erase(it);
}

void Node::clear_foreign_owners(const Node* subtree_root) {
    std::vector<Node*> pending{this};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        // Owners within the removed subtree, its root included, stay valid and are kept. set_owner
        // also takes the node out of the old owner's name table.
        if (node->owner_ && node->owner_ != subtree_root &&
            !subtree_root->is_ancestor_of(node->owner_)) {
            node->set_owner(nullptr);
        }
        pending.insert(pending.end(), node->children_.begin(), node->children_.end());
    }
}

// --- tree ----------------------------------------------------------------------

Viewport* Node::get_viewport() const {
    if (!tree_) return nullptr;
    // The search starts at the node itself, so a Viewport returns itself.
    for (const Node* n = this; n; n = n->parent_) {
        if (auto* viewport = cast_to<Viewport>(const_cast<Node*>(n))) return viewport;
    }
    return nullptr;
}

double Node::get_process_delta_time() const {
    return tree_ ? tree_->get_process_delta_time() : 0.0;
}
double Node::get_physics_process_delta_time() const {
    return tree_ ? tree_->get_physics_process_delta_time() : 0.0;
}

bool Node::overrides_callback(const StringName& name, const StringName& declaring_class) const {
    const MethodBind* bind = ClassDB::get_method(get_class(), name);
    // A method still owned by the class that declared it is the default one; an override
    // registered by a derived class has a different owner.
    return bind && bind->info().is_virtual && bind->owner_class() != declaring_class;
}

void Node::propagate_enter_tree(SceneTree* tree) {
    const ObjectId id = get_instance_id();
    // Set before the callbacks, so _enter_tree already sees the tree and children added there
    // enter at once through add_child.
    tree_ = tree;
    structure_changed();
    enter_tree_internal();
    call_virtual(*this, "_enter_tree", &Node::_enter_tree);
    if (!ObjectDB::is_alive(id)) return;
    emit_signal("tree_entered");
    if (!ObjectDB::is_alive(id)) return;
    if (parent_) parent_->emit_signal("child_entered_tree", this);
    for (const ObjectId child_id : ids_of(children_)) {
        // A callback of an earlier child may have freed this node or taken it out of the tree, and
        // the rest of the snapshot is then dropped.
        if (!ObjectDB::is_alive(id) || tree_ != tree) return;
        Node* child = live_node(child_id);
        // Children that have entered already, such as those added during _enter_tree, are skipped
        // so that they do not enter twice.
        if (child && child->parent_ == this && !child->tree_) child->propagate_enter_tree(tree);
    }
}

void Node::propagate_ready() {
    const ObjectId id = get_instance_id();
    for (const ObjectId child_id : ids_of(children_)) {
        if (!ObjectDB::is_alive(id) || !tree_) return;
        Node* child = live_node(child_id);
        if (child && child->parent_ == this && child->tree_) child->propagate_ready();
    }
    // The children are done by now. ready_ is not cleared on exit, so a node that enters a tree
    // again does not run _ready a second time.
    if (!ObjectDB::is_alive(id) || !tree_ || ready_) return;
    ready_ = true;
    const StringName& node_class = Node::get_class_static();
    // A callback is switched on when the class registered it or its C++ code
    // overrides it (found when the class and its bases were registered).
    std::uint8_t overridden = 0;
    // Collects the flags of the class and all its bases, so an override inherited from a base
    // class counts as well.
    for (const ClassInfo* info = ClassDB::get_class_info(get_class()); info; info = info->base)
        overridden |= info->overridden_callbacks;
    // Flags are only turned on here, and before _ready runs, so _ready can still switch a callback
    // off.
    if ((overridden & OVERRIDES_PROCESS) || overrides_callback("_process", node_class))
        process_ = true;
    if ((overridden & OVERRIDES_PHYSICS_PROCESS) || overrides_callback("_physics_process", node_class))
        physics_process_ = true;
    if ((overridden & OVERRIDES_INPUT) || overrides_callback("_input", node_class))
        process_input_ = true;
    if ((overridden & OVERRIDES_UNHANDLED_INPUT) ||
        overrides_callback("_unhandled_input", node_class))
        process_unhandled_input_ = true;
    call_virtual(*this, "_ready", &Node::_ready);
    if (ObjectDB::is_alive(id)) emit_signal("ready");
}

void Node::propagate_exit_tree() {
    const ObjectId id = get_instance_id();
    std::vector<ObjectId> ids = ids_of(children_);
    // Children leave in reverse order and before this node, the opposite of entering.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        if (!ObjectDB::is_alive(id)) return;
        Node* child = live_node(*it);
        if (child && child->parent_ == this && child->tree_) child->propagate_exit_tree();
    }
    if (!ObjectDB::is_alive(id) || !tree_) return;
    if (parent_) {
        parent_->emit_signal("child_exiting_tree", this);
        if (!ObjectDB::is_alive(id)) return;
    }
    if (t_subtree_frees > 0 && is_inside_own_call(*this)) {
        // Only the _exit_tree call is put off; the signals and the clearing of tree_ still happen
        // now. _before_free_after_call makes the call up later.
        exit_tree_after_call_ = true;
    } else {
        call_virtual(*this, "_exit_tree", &Node::_exit_tree);
    }
    if (!ObjectDB::is_alive(id)) return;
    emit_signal("tree_exiting");
    if (!ObjectDB::is_alive(id)) return;
    exit_tree_internal();
    // Cleared after _exit_tree and "tree_exiting", which can still use the tree, but before
    // "tree_exited", which finds the node outside it.
    tree_ = nullptr;
    structure_changed();
    emit_signal("tree_exited");
}

// --- lifetime ------------------------------------------------------------------

Ref<Tween> Node::create_tween() {
    // A node outside a tree borrows the running main loop if that is a SceneTree; otherwise the
    // result is an empty Ref.
    SceneTree* tree = tree_ ? tree_ : cast_to<SceneTree>(Engine::get_singleton()->get_main_loop());
    if (!tree) {
        push_error("Node::create_tween: no scene tree is running to run the tween");
        return {};
    }
    Ref<Tween> tween = tree->create_tween();
    tween->bind_node(this);
    return tween;
}

void Node::queue_free() {
    // The flag keeps a second call from queueing the node twice. The queue receives the id, not a
    // pointer.
    if (queued_for_deletion_) return;
    queued_for_deletion_ = true;
    MessageQueue::get_singleton()->push_free(get_instance_id());
}

void Node::call_deferredv(const StringName& method, std::vector<Variant> args) {
    MessageQueue::get_singleton()->push_call(Callable(this, method), std::move(args));
}

void Node::_predelete() {
    // Covers the whole teardown, so propagate_exit_tree can tell a free from a plain removal.
    const SubtreeFree freeing;
    const ObjectId id = get_instance_id();
    if (parent_) {
        // Leaving through the parent runs the exit callbacks and unlinks the node. A root has no
        // parent to leave and only runs the callbacks.
        parent_->remove_child(this);
    } else if (tree_) {
        propagate_exit_tree();
    }
    if (!ObjectDB::is_alive(id)) return;
    // The children go with their parent, last first; one that the object
    // table does not own is only let go.
    while (!children_.empty()) {
        Node* child = children_.back();
        const ObjectId child_id = child->get_instance_id();
        remove_child(child);
        // The child is freed only if it still exists and no callback has given it a new parent.
        if (Node* detached = live_node(child_id);
            detached && !detached->parent_ && ObjectDB::owns(child_id)) {
            // An instance inside a call of its own goes when the call returns.
            if (is_inside_own_call(*detached)) {
                detached->free_after_call();
            } else {
                detached->free();
            }
        }
        // A child that refused to leave (re-added by a callback) must not stall the loop.
        if (!children_.empty() && children_.back() == child) {
            children_.pop_back();
            structure_changed();
        }
    }
    unregister_unique_name();
    // The nodes registered here would otherwise keep a pointer to this node after it is gone.
    for (auto& [name, node] : unique_nodes_) node->owner_ = nullptr;
    unique_nodes_.clear();
    owner_ = nullptr;
    Object::_predelete();
}

void Node::_before_free_after_call() {
    if (!exit_tree_after_call_) return;
    // Cleared before the call, so the postponed _exit_tree runs once.
    exit_tree_after_call_ = false;
    call_virtual(*this, "_exit_tree", &Node::_exit_tree);
}

void Node::detach_silently() {
    // A node destroyed without free(): the object is already partly gone, so
    // no callback may run; only the links are undone.
    structure_changed();
    if (parent_) {
        auto& siblings = parent_->children_;
        // Tolerates a node that is missing from the parent's list, where remove_child relies on
        // finding it.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        const auto it = parent_->children_by_name_.find(name_);
        if (it != parent_->children_by_name_.end() && it->second == this)
            parent_->children_by_name_.erase(it);
        parent_ = nullptr;
    }
    unregister_unique_name();
    owner_ = nullptr;
    for (auto& [name, node] : unique_nodes_) {
        node->owner_ = nullptr;
        node->unique_name_ = false;
    }
    unique_nodes_.clear();
    tree_ = nullptr;
    std::vector<Node*> children;
    // The list is moved to a local first, so children_ is already empty while the children are
    // being freed.
    children.swap(children_);
    children_by_name_.clear();
    internal_front_ = 0;
    internal_back_ = 0;
    for (Node* child : children) {
        // Without a parent pointer, a child's _predelete does not call remove_child on this
        // half-destroyed node.
        child->parent_ = nullptr;
        std::vector<Node*> pending{child};
        while (!pending.empty()) {
            Node* node = pending.back();
            pending.pop_back();
            // Clearing the tree through the whole subtree keeps free() from running exit callbacks
            // below.
            node->tree_ = nullptr;
            pending.insert(pending.end(), node->children_.begin(), node->children_.end());
        }
    }
    for (Node* child : children) {
        // Runs after all children are unlinked. A child that the object table does not own is left
        // detached for whoever holds it.
        if (ObjectDB::owns(child->get_instance_id())) child->free();
    }
}

// --- registration ----------------------------------------------------------------

void Node::_bind_methods(ClassBuilder<Node>& c) {
    c.doc("The base of every node in the scene tree.");
    c.method("get_name", &Node::get_name);
    c.method("set_name", &Node::set_name, {"name"});
    c.property("name", "get_name", "set_name");
    c.method("add_child", &Node::add_child, {"node", "force_readable_name", "internal"})
        .defaults({false, 0});
    c.method("remove_child", &Node::remove_child, {"node"});
    c.method("move_child", &Node::move_child, {"child_node", "to_index"});
    c.method("get_child_count", &Node::get_child_count, {"include_internal"}).defaults({false});
    c.method("get_child", &Node::get_child, {"idx", "include_internal"}).defaults({false});
    c.method("get_parent", &Node::get_parent);
    c.method("get_index", &Node::get_index, {"include_internal"}).defaults({false});
    c.method("get_node", &Node::get_node, {"path"});
    c.method("get_node_or_null", &Node::get_node_or_null, {"path"});
    c.method("has_node", &Node::has_node, {"path"});
    c.method("get_path", &Node::get_path);
    c.method("set_owner", &Node::set_owner, {"owner"});
    c.method("get_owner", &Node::get_owner);
    c.property("owner", "get_owner", "set_owner");
    c.method("set_unique_name_in_owner", &Node::set_unique_name_in_owner, {"enable"});
    c.method("is_unique_name_in_owner", &Node::is_unique_name_in_owner);
    c.property("unique_name_in_owner", "is_unique_name_in_owner", "set_unique_name_in_owner");
    c.method("get_tree", &Node::get_tree);
    c.method("is_inside_tree", &Node::is_inside_tree);
    c.method("is_node_ready", &Node::is_node_ready);
    c.method("get_viewport", &Node::get_viewport);
    c.method("queue_free", &Node::queue_free);
    c.method("create_tween", &Node::create_tween);
    c.method("is_queued_for_deletion", &Node::is_queued_for_deletion);
    c.method("set_process", &Node::set_process, {"enable"});
    c.method("is_processing", &Node::is_processing);
    c.method("set_physics_process", &Node::set_physics_process, {"enable"});
    c.method("is_physics_processing", &Node::is_physics_processing);
    c.method("set_process_input", &Node::set_process_input, {"enable"});
    c.method("set_process_unhandled_input", &Node::set_process_unhandled_input, {"enable"});
    c.method("get_process_delta_time", &Node::get_process_delta_time);
    c.method("get_physics_process_delta_time", &Node::get_physics_process_delta_time);

    // These are registered as virtual with Node as their class, which is what overrides_callback
    // compares against when propagate_ready decides what to switch on.
    c.virtual_method("_enter_tree", &Node::_enter_tree);
    c.virtual_method("_exit_tree", &Node::_exit_tree);
    c.virtual_method("_ready", &Node::_ready);
    c.virtual_method("_process", &Node::_process, {"delta"});
    c.virtual_method("_physics_process", &Node::_physics_process, {"delta"});
    c.virtual_method("_input", &Node::_input, {"event"});
    c.virtual_method("_unhandled_input", &Node::_unhandled_input, {"event"});

    // The names must match the emit_signal calls above. The two child signals are sent by the
    // parent and carry the child.
    c.signal("ready");
    c.signal("renamed");
    c.signal("tree_entered");
    c.signal("tree_exiting");
    c.signal("tree_exited");
    c.signal<Node*>("child_entered_tree", {"node"});
    c.signal<Node*>("child_exiting_tree", {"node"});
}

}  // namespace engine
