// Node behaviour around extension instances: processing switched on by a
// C++ override alone, a subtree freed by a handler of one of its own nodes,
// and the strict child lookup that ends the current engine call.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/object/object_db.hpp"
#include "engine/scene/require_node.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Overrides two callbacks in C++ and registers none of them.
class OverridingNode : public engine::Node {
    // The macro names the class and its base; the base given here is also what InheritingNode
    // builds on, so the test can tell an override found one level up from one declared in the
    // class itself.
    VX_CLASS(OverridingNode, engine::Node)

  public:
    void _physics_process(double) override {}
    void _unhandled_input(const engine::Ref<engine::InputEvent>&) override {}
};

// Inherits the overrides and adds none.
class InheritingNode : public OverridingNode {
    VX_CLASS(InheritingNode, OverridingNode)
};

// Registered, overrides nothing.
class PlainNode : public engine::Node {
    VX_CLASS(PlainNode, engine::Node)
};

// Looks children up strictly from a call by name.
class Finder : public engine::Node {
    VX_CLASS(Finder, engine::Node)

  public:
    // require_node either yields a Node2D or ends the running engine call, so the dereference
    // needs no null check. The method therefore has to be entered through call(), which then hands
    // nil to the caller.
    std::string find(const engine::NodePath& path) {
        return engine::require_node<engine::Node2D>(this, path)->get_name().str();
    }
    static void _bind_methods(engine::ClassBuilder<Finder>& c) {
        c.method("find", &Finder::find, {"path"});
    }
};

class NodeFixesTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The static makes the registration run once per process, although SetUp runs before each
        // test and the class registry outlives the fixture.
        static const bool registered = [] {
            engine::ClassDB::register_class<OverridingNode>();
            engine::ClassDB::register_class<InheritingNode>();
            engine::ClassDB::register_class<PlainNode>();
            engine::ClassDB::register_class<Finder>();
            return true;
        }();
        ASSERT_TRUE(registered);
    }
};

TEST_F(NodeFixesTest, OverriddenCallbacksSwitchProcessingOn) {
    struct Case {
        engine::Node* node;
        bool physics;
        bool unhandled_input;
    };
    const Case cases[] = {
        {make<OverridingNode>("Overriding"), true, true},
        {make<InheritingNode>("Inheriting"), true, true},
        {make<PlainNode>("Plain"), false, false},
    };
    for (const Case& c : cases) {
        // The flags are read only after the node has joined the running tree, because processing
        // switches on when a node becomes ready, not when it is constructed.
        root()->add_child(c.node);
        EXPECT_EQ(c.node->is_physics_processing(), c.physics) << c.node->get_name().str();
        EXPECT_EQ(c.node->is_processing_unhandled_input(), c.unhandled_input)
            << c.node->get_name().str();
        // None of the three classes overrides _process or _input, so these flags stay off even
        // where the other two go on: each callback is judged by itself.
        EXPECT_FALSE(c.node->is_processing()) << c.node->get_name().str();
        EXPECT_FALSE(c.node->is_processing_input()) << c.node->get_name().str();
    }
}

TEST_F(NodeFixesTest, FreeingTheSubtreeOfAHandlerWaitsForItsCall) {
    // Box { Worker { Leaf } }: Worker's _process frees Box.
    TreeProbe* box = make("Box");
    TreeProbe* worker = make("Worker");
    TreeProbe* leaf = make("Leaf");
    worker->add_child(leaf);
    box->add_child(worker);
    root()->add_child(box);
    // The ids are taken while the nodes live. After the frame the pointers dangle, and only a
    // lookup by id can tell whether the objects are gone.
    const engine::ObjectId worker_id = worker->get_instance_id();
    const engine::ObjectId leaf_id = leaf->get_instance_id();
    bool detached_at_once = false;
    // The hook goes on using self after freeing the box above it. That works only because the
    // worker is detached at once but destroyed after its own call has returned.
    worker->hooks.process = [&](TreeProbe& self, double) {
        box->free();
        detached_at_once = !self.is_inside_tree() && self.get_parent() == nullptr;
    };
    callback_log().clear();
    frame();
    EXPECT_TRUE(detached_at_once);
    // An ordinary removal reports children first, which would give Leaf, Worker, Box. Here the
    // worker is still inside _process, so its exit moves to the end.
    EXPECT_THAT(logged("exit:"), ElementsAre("Leaf", "Box", "Worker"))
        << "the worker's own _exit_tree comes once its call has returned";
    EXPECT_FALSE(engine::ObjectDB::is_alive(worker_id));
    EXPECT_FALSE(engine::ObjectDB::is_alive(leaf_id));
    EXPECT_THAT(out->errors(), IsEmpty());
    EXPECT_THAT(out->warnings(), IsEmpty());
}

TEST_F(NodeFixesTest, RequireNodeEndsTheCallWhenTheChildIsMissingOrOfAnotherClass) {
    auto* finder = make<Finder>("Finder");
    auto* panel = make<engine::Node2D>("Panel");
    panel->add_child(make<engine::Node2D>("Title"));
    panel->add_child(make<PlainNode>("Plain"));
    finder->add_child(panel);
    root()->add_child(finder);

    // The path starts at the finder itself. This passing call comes first to show that the lookup
    // works and that the error list is still empty before the two failing ones.
    EXPECT_EQ(finder->call("find", engine::NodePath("Panel/Title")), engine::Variant("Title"));
    EXPECT_THAT(out->errors(), IsEmpty());
    EXPECT_TRUE(finder->call("find", engine::NodePath("Panel/Missing")).is_nil());
    // Plain exists at that path but is a PlainNode, not a Node2D. It ends the call just as a
    // missing child does, and with the same wording.
    EXPECT_TRUE(finder->call("find", engine::NodePath("Panel/Plain")).is_nil());
    EXPECT_THAT(out->errors(),
                ElementsAre("Finder::find: no node of class Node2D at path Panel/Missing",
                            "Finder::find: no node of class Node2D at path Panel/Plain"));
}

}  // namespace
}  // namespace enginetest
