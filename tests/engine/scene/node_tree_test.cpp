// The node tree: entering and ready order, names, path and unique-name
// lookups, deferred and immediate frees seen through weak handles.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/object/handle.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace enginetest {
namespace {

using engine::Handle;
using engine::Node;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

class NodeTreeTest : public SceneTest {
  protected:
    // A{B{D}, C}, built outside the tree.
    TreeProbe* build_abcd() {
        // Only the returned top node needs handling by the caller: it either goes under the root,
        // whose tree then frees it, or must be freed by the test. B is added before C, and the
        // order checks below depend on that.
        TreeProbe* a = make("A");
        TreeProbe* b = make("B");
        b->add_child(make("D"));
        a->add_child(b);
        a->add_child(make("C"));
        return a;
    }
};

TEST_F(NodeTreeTest, SubtreeEntersTopDownAndIsReadyChildrenFirst) {
    TreeProbe* a = build_abcd();
    EXPECT_THAT(callback_log(), IsEmpty()) << "nothing enters while outside the tree";

    root()->add_child(a);
    // Entering walks down in child order: A, then B and its child D, and only then C.
    EXPECT_THAT(logged("enter:"), ElementsAre("A", "B", "D", "C"));
    // A node is ready once its children are: D finishes B, then C follows, and A comes last. A
    // _ready may therefore rely on the whole subtree below it.
    EXPECT_THAT(logged("ready:"), ElementsAre("D", "B", "C", "A"));
    EXPECT_TRUE(a->is_node_ready());
    EXPECT_EQ(a->get_tree(), tree.get());
}

TEST_F(NodeTreeTest, ReadyRunsOnceAcrossReEntry) {
    TreeProbe* a = build_abcd();
    root()->add_child(a);
    // remove_child detaches without freeing, so the pointer stays valid for the checks and for the
    // second add_child below.
    root()->remove_child(a);
    EXPECT_THAT(logged("exit:"), ElementsAre("C", "D", "B", "A"))
        << "children first, in reverse order";
    EXPECT_FALSE(a->is_inside_tree());
    EXPECT_EQ(a->get_tree(), nullptr);

    callback_log().clear();
    root()->add_child(a);
    EXPECT_THAT(logged("enter:"), ElementsAre("A", "B", "D", "C"));
    // The enter callbacks ran again but no ready one did, as each node had its ready step the
    // first time. One-time set-up belongs in _ready, per-entry work in _enter_tree.
    EXPECT_THAT(logged("ready:"), IsEmpty());
    a->free();
}

TEST_F(NodeTreeTest, ChildAddedToANodeInTheTreeIsReadyAtOnce) {
    TreeProbe* a = make("A");
    root()->add_child(a);
    // Drops A's own enter and ready entries, so that the full log below can be compared with
    // Late's alone.
    callback_log().clear();
    TreeProbe* late = make("Late");
    a->add_child(late);
    EXPECT_THAT(callback_log(), ElementsAre("enter:Late", "ready:Late"));
}

TEST_F(NodeTreeTest, NodesAddedInReadyJoinTheTree) {
    // The world's ready step creates its containers as children of itself.
    TreeProbe* world = make("World");
    // The child arrives while its parent's ready step is still running, after the parent has
    // entered. It must still be entered and made ready itself, without a second add or a frame in
    // between.
    world->hooks.ready = [](TreeProbe& self) {
        auto* ships = engine::make_object<engine::Node2D>();
        ships->set_name("Ships");
        self.add_child(ships);
    };
    root()->add_child(world);
    Node* ships = world->get_node_or_null("Ships");
    ASSERT_NE(ships, nullptr);
    EXPECT_TRUE(ships->is_inside_tree());
    EXPECT_TRUE(ships->is_node_ready());
}

TEST_F(NodeTreeTest, AddChildRefusesWhatWouldBreakTheTree) {
    TreeProbe* a = make("A");
    TreeProbe* b = make("B");
    a->add_child(b);
    root()->add_child(a);

    // Four refusals follow: a null child, a node under itself, a child that has a parent already,
    // and an ancestor under its descendant. Each reports one error and leaves the tree as it was.
    a->add_child(nullptr);
    b->add_child(b);
    root()->add_child(b);  // already has a parent
    b->add_child(a);       // would make a cycle
    EXPECT_EQ(out->errors().size(), 4u);
    EXPECT_EQ(b->get_parent(), a);
    EXPECT_EQ(a->get_parent(), root());
    // B is still A's only child, so no refused call left a half-made link behind.
    EXPECT_EQ(a->get_child_count(), 1);
}

TEST_F(NodeTreeTest, SiblingNamesStayUnique) {
    // Readable names when asked for: the class for an unnamed child, a number
    // counted on for a taken one.
    Node* parent = make("Parent");
    // Without a name of its own, the node takes its class name when the readable form is asked for
    // with the second argument of add_child.
    Node* unnamed = engine::make_object<engine::Node2D>();
    parent->add_child(unnamed, true);
    Node* first = make("Ship");
    Node* second = make("Ship");
    Node* third = make("Ship");
    parent->add_child(first, true);
    parent->add_child(second, true);
    parent->add_child(third, true);
    // Slash, colon and percent sign are each replaced by an underscore. A slash kept in a name
    // would read as a step between two nodes in a path, and a leading percent sign as a
    // unique-name lookup.
    Node* odd = make("a/b:c%d");

    parent->add_child(odd);
    EXPECT_EQ(unnamed->get_name(), "Node2D");
    EXPECT_EQ(first->get_name(), "Ship");
    EXPECT_EQ(second->get_name(), "Ship2");
    EXPECT_EQ(third->get_name(), "Ship3");
    EXPECT_EQ(odd->get_name(), "a_b_c_d");

    second->set_name("Ship3");  // taken by a sibling: counts on from 3
    EXPECT_EQ(second->get_name(), "Ship4");
    // The lookup by name has to follow the rename: the new name finds the node, and the old one,
    // Ship2, finds nothing.
    EXPECT_EQ(parent->get_node_or_null("Ship4"), second);
    EXPECT_EQ(parent->get_node_or_null("Ship2"), nullptr);
    // This parent never joined the tree, so nothing else would free it and its children.
    parent->free();
}

TEST_F(NodeTreeTest, GeneratedNamesAreUniqueAndFoundByPath) {
    // By default an unnamed or clashing child gets a name marked with '@',
    // which no chosen name can take, and a free name is kept as it is.
    Node* parent = make("Parent");
    Node* unnamed = engine::make_object<engine::Node2D>();
    Node* kept = make("Ship");
    Node* clash = make("Ship");
    Node* again = make("Ship");
    Node* other = make("Station");
    // The order matters: the first Ship finds the name free and keeps it, while the two after it
    // clash and get generated names.
    for (Node* child : {unnamed, kept, clash, again, other}) parent->add_child(child);
    EXPECT_THAT(unnamed->get_name().str(), MatchesRegex("@Node2D@[0-9]+"));
    EXPECT_EQ(kept->get_name(), "Ship");
    EXPECT_THAT(clash->get_name().str(), MatchesRegex("@Ship@[0-9]+"));
    EXPECT_THAT(again->get_name().str(), MatchesRegex("@Ship@[0-9]+"));
    // Both generated names share the stem Ship, so only the number after the second '@' keeps the
    // siblings apart.
    EXPECT_NE(clash->get_name(), again->get_name());
    EXPECT_EQ(other->get_name(), "Station");
    // Generated names must work as path steps too, so each child is looked up by the very name it
    // was given.
    for (Node* child : {unnamed, kept, clash, again, other})
        EXPECT_EQ(parent->get_node_or_null(engine::NodePath(child->get_name().str())), child);

    // A chosen name cannot forge one: the '@' is replaced.
    Node* forged = make(clash->get_name().str());
    parent->add_child(forged);
    EXPECT_EQ(forged->get_name().str()[0], '_');
    parent->free();
}

TEST_F(NodeTreeTest, ChildIndexesCountFromEitherEnd) {
    Node* parent = make("Parent");
    Node* x = make("X");
    Node* y = make("Y");
    parent->add_child(x);
    parent->add_child(y);
    EXPECT_EQ(parent->get_child(0), x);
    // Negative indexes count from the end, -1 being the last child. With two children, 2 and -3
    // are the first indexes past either end, and both give null rather than wrapping round.
    EXPECT_EQ(parent->get_child(-1), y);
    EXPECT_EQ(parent->get_child(2), nullptr);
    EXPECT_EQ(parent->get_child(-3), nullptr);
    // Moving Y to the front pushes X from index 0 to 1, so an index is a position and not a
    // lasting handle to a child.
    parent->move_child(y, 0);
    EXPECT_EQ(parent->get_child(0), y);
    EXPECT_EQ(x->get_index(), 1);
    parent->free();
}

TEST_F(NodeTreeTest, PathsResolveRelativeParentAndAbsolute) {
    TreeProbe* a = build_abcd();
    root()->add_child(a);
    Node* b = a->get_node_or_null("B");
    Node* d = a->get_node_or_null("B/D");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->get_parent(), b);
    // From D the two parent steps lead to B and then A, and C is looked up there.
    EXPECT_EQ(d->get_node_or_null("../../C"), a->get_node_or_null("C"));
    // The single dot stays at D, so only the second step moves, up to B.
    EXPECT_EQ(d->get_node_or_null("./.."), b);
    // A leading slash starts at the top of the tree, so the answer doesn't depend on the node that
    // is asked.
    EXPECT_EQ(d->get_node_or_null("/root/A/C"), a->get_node_or_null("C"));
    EXPECT_EQ(a->get_node_or_null("/root"), root());
    EXPECT_EQ(d->get_path().to_string(), "/root/A/B/D");
    EXPECT_TRUE(root()->has_node("A/B/D"));

    EXPECT_EQ(a->get_node_or_null("B/Missing"), nullptr);
    // From A the first step reaches the root. The next one has no parent to go to, and the lookup
    // gives null instead of stopping at the root.
    EXPECT_EQ(a->get_node_or_null("../../.."), nullptr);
    EXPECT_EQ(a->get_node_or_null(""), nullptr);
    EXPECT_THAT(out->errors(), IsEmpty()) << "get_node_or_null is silent";
    EXPECT_EQ(a->get_node("Nope"), nullptr);
    // The silent lookups above added nothing, so the one error comes from get_node. The assertion
    // also keeps the index below from reading an empty list.
    ASSERT_EQ(out->errors().size(), 1u);
    EXPECT_THAT(out->errors()[0], HasSubstr("\"Nope\""));
}

TEST_F(NodeTreeTest, AbsolutePathsNeedTheTree) {
    TreeProbe* a = build_abcd();
    // Outside the tree there is no root to start from, so the absolute path finds nothing even
    // though A has that name. The relative path needs only the links between the nodes.
    EXPECT_EQ(a->get_node_or_null("/root/A"), nullptr);
    EXPECT_NE(a->get_node_or_null("B/D"), nullptr);
    a->free();
}

// A widget scene: Panel (owner of its scene) > Box > %Value, and Panel > %Title.
struct WidgetScene {
    Node* panel;
    Node* box;
    Node* value;
    Node* title;
};

// Builds the scene detached and hands it over through its panel: freeing the panel, or whatever it
// was added to, frees the rest.
WidgetScene make_widget(SceneTest& test, const std::string& panel_name) {
    WidgetScene s;
    s.panel = engine::make_object<engine::Control>();
    s.panel->set_name(panel_name);
    s.box = engine::make_object<engine::Control>();
    s.box->set_name("Box");
    s.value = engine::make_object<engine::Control>();
    s.value->set_name("Value");
    s.title = engine::make_object<engine::Control>();
    s.title->set_name("Title");
    s.panel->add_child(s.box);
    s.box->add_child(s.value);
    s.panel->add_child(s.title);
    // Owners are set only after all add_child calls, because an owner must already be an ancestor.
    // The unique marks come after that, since a unique name is held by the owner.
    for (Node* n : {s.box, s.value, s.title}) n->set_owner(s.panel);
    s.value->set_unique_name_in_owner(true);
    s.title->set_unique_name_in_owner(true);
    static_cast<void>(test);
    return s;
}

TEST_F(NodeTreeTest, UniqueNamesResolveThroughTheOwner) {
    WidgetScene w = make_widget(*this, "Panel");
    // From the scene's root and from any node it owns.
    EXPECT_EQ(w.panel->get_node_or_null("%Value"), w.value);
    // Box has no child called Title. The percent sign sends the lookup to Box's owner, the panel,
    // where the name is held.
    EXPECT_EQ(w.box->get_node_or_null("%Title"), w.title);
    EXPECT_EQ(w.value->get_node_or_null("%Title"), w.title);
    EXPECT_EQ(w.panel->get_node_or_null("%Box"), nullptr) << "Box is not marked unique";
    // The unique mark adds a second way to reach the node, and the ordinary path keeps working.
    EXPECT_EQ(w.panel->get_node_or_null("Box/Value"), w.value);

    // A second widget's unique names stay in its own scene.
    WidgetScene other = make_widget(*this, "Other");
    // Both scenes now hold a unique Value within one subtree. They don't clash, because each name
    // belongs to its own owner and other.panel is asked as the root of its own scene.
    w.panel->add_child(other.panel);
    other.panel->set_owner(w.panel);
    EXPECT_EQ(other.panel->get_node_or_null("%Value"), other.value);
    EXPECT_EQ(w.panel->get_node_or_null("%Value"), w.value);

    // Renaming keeps the lookup in step.
    w.value->set_name("Amount");
    EXPECT_EQ(w.panel->get_node_or_null("%Value"), nullptr);
    EXPECT_EQ(w.panel->get_node_or_null("%Amount"), w.value);
    w.panel->free();
}

TEST_F(NodeTreeTest, UniqueNamesFollowOwnershipChanges) {
    WidgetScene w = make_widget(*this, "Panel");
    // A duplicate unique name in one scene is refused.
    Node* second = engine::make_object<engine::Control>();
    second->set_name("Title");
    // Title sits under the panel and this node under Box, so the two are not siblings and the name
    // isn't changed on adding. The clash appears only when both claim the same owner's unique
    // name.
    w.box->add_child(second);
    second->set_owner(w.panel);
    second->set_unique_name_in_owner(true);
    // The refusal leaves the mark off and the earlier holder in place, so %Title still leads to
    // the first node.
    EXPECT_FALSE(second->is_unique_name_in_owner());
    EXPECT_THAT(out->errors().back(), HasSubstr("%Title"));
    EXPECT_EQ(w.panel->get_node_or_null("%Title"), w.title);

    // An owner must be an ancestor.
    Node* stray = make("Stray");
    // The stray node has no parent, so the panel can't be its ancestor, and the owner stays null.
    stray->set_owner(w.panel);
    EXPECT_EQ(stray->get_owner(), nullptr);

    // Taking a node out of its owner's subtree takes it out of the scene.
    w.panel->remove_child(w.box);
    EXPECT_EQ(w.value->get_owner(), nullptr);
    EXPECT_EQ(w.panel->get_node_or_null("%Value"), nullptr);
    // Box is no longer below the panel and the stray never was, so the three need a free each.
    w.box->free();
    w.panel->free();
    stray->free();
}

TEST_F(NodeTreeTest, QueueFreeWaitsForTheEndOfTheFrameAndIsIdempotent) {
    TreeProbe* a = build_abcd();
    root()->add_child(a);
    // Handles are used because the raw pointers dangle after the frame, while a handle can still
    // be asked and gives null once its object is gone.
    const Handle<Node> ha(a);
    const Handle<Node> hd(a->get_node_or_null("B/D"));
    a->queue_free();
    // The second request must not lead to a second deletion; the empty error list at the end
    // covers that.
    a->queue_free();
    EXPECT_TRUE(a->is_queued_for_deletion());
    EXPECT_TRUE(ha.is_alive()) << "nothing is freed before the frame ends";

    frame();
    EXPECT_FALSE(ha.is_alive());
    EXPECT_FALSE(hd.is_alive()) << "the subtree goes with it";
    EXPECT_EQ(ha.get(), nullptr);
    // The deferred free takes the nodes out in the same order as remove_child: C, then D and B,
    // then A.
    EXPECT_THAT(logged("exit:"), ElementsAre("C", "D", "B", "A"));
    EXPECT_EQ(root()->get_child_count(), 0);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(NodeTreeTest, QueueFreeWorksOutsideTheTree) {
    TreeProbe* orphan = build_abcd();
    const Handle<Node> h(orphan);
    // The orphan belongs to no tree, yet the frame of the fixture's tree frees it, so the request
    // can't depend on the node being inside one.
    orphan->queue_free();
    frame();
    EXPECT_FALSE(h.is_alive());
}

TEST_F(NodeTreeTest, QueueFreeOfAChildAndItsParentInOneFrame) {
    TreeProbe* a = build_abcd();
    root()->add_child(a);
    Node* d = a->get_node_or_null("B/D");
    const Handle<Node> hd(d);
    a->queue_free();
    d->queue_free();  // freed with its parent first; its own entry is skipped
    frame();
    EXPECT_FALSE(hd.is_alive());
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(NodeTreeTest, ImmediateFreeLeavesTheTreeAndFreesChildren) {
    TreeProbe* a = build_abcd();
    root()->add_child(a);
    Node* b = a->get_node_or_null("B");
    const Handle<Node> hb(b);
    const Handle<Node> hd(b->get_node_or_null("D"));
    // No frame runs between this call and the checks, so the branch has to be gone by the time
    // free() returns.
    b->free();
    EXPECT_FALSE(hb.is_alive());
    EXPECT_FALSE(hd.is_alive());
    EXPECT_THAT(logged("exit:"), ElementsAre("D", "B"));
    // C alone is left under A, and the name B no longer leads to the freed node.
    EXPECT_EQ(a->get_child_count(), 1);
    EXPECT_EQ(a->get_node_or_null("B"), nullptr);
}

TEST_F(NodeTreeTest, NodeFreedDuringAnotherNodesCallbackIsNotCalled) {
    TreeProbe* first = make("First");
    TreeProbe* second = make("Second");
    root()->add_child(first);
    root()->add_child(second);
    // First comes before Second in tree order, so Second is freed after processing has begun and
    // before its turn. The walk must notice this, or it would call into a destroyed node.
    first->hooks.process = [second](TreeProbe&, double) { second->free(); };
    frame();
    EXPECT_THAT(logged("process:"), ElementsAre("First"));
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(NodeTreeTest, CallDeferredRunsAtTheDeferredPointAndSkipsFreedTargets) {
    TreeProbe* a = make("A");
    root()->add_child(a);
    callback_log().clear();
    a->hooks.process = [](TreeProbe& self, double) {
        // The hook stays set for the second frame below; the count keeps it from adding another
        // child then.
        if (self.get_child_count() == 0) {
            callback_log().push_back("deferring");
            auto* child = engine::make_object<engine::Node>();
            child->set_name("Child");
            self.call_deferred("add_child", child);
        }
    };
    frame();
    // No entry for the child appears because it is a plain engine Node, which doesn't log. Its
    // arrival is checked by the lookup that follows.
    EXPECT_THAT(callback_log(), ElementsAre("physics:A", "process:A", "deferring"));
    EXPECT_NE(a->get_node_or_null("Child"), nullptr) << "ran before the frame ended";

    TreeProbe* doomed = make("Doomed");
    root()->add_child(doomed);
    doomed->call_deferred("set_name", engine::StringName("Renamed"));
    // The target is gone before its queued rename comes up. The call has to be dropped quietly,
    // with neither an error nor any use of the old pointer.
    doomed->free();
    frame();
    EXPECT_THAT(out->errors(), IsEmpty());
}

}  // namespace
}  // namespace enginetest
