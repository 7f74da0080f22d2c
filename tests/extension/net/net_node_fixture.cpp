#include "net_node_fixture.hpp"

#include <mutex>

#include "extension/register_types.hpp"

namespace vx::test {

void register_extension_classes_once() {
    static std::once_flag once;
    std::call_once(once, [] { register_extension_classes(); });
}

CallResult call(engine::Object& object, const char* method, std::vector<engine::Variant> args) {
    CallResult result;
    result.value = object.callp(method, args, result.error);
    return result;
}

void NetNodeTest::SetUp() {
    register_extension_classes_once();
    // What registering every class printed is not this test's output; the
    // registration tests check the network classes member by member.
    out->clear();
    engine::Time::get_singleton()->use_manual_clock(0);
}

void NetNodeTest::TearDown() {
    // Parents free their children: free only the nodes still alive and
    // without a parent, one at a time.
    for (const engine::Handle<engine::Node>& handle : nodes_) {
        engine::Node* node = handle.get();
        if (node && node->get_parent() == nullptr) node->free();
    }
    nodes_.clear();
    engine::Time::get_singleton()->use_system_clock();
}


}  // namespace vx::test
