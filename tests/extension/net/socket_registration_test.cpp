// What the socket node shows the engine: its class, its methods in order
// with their parameter names and documentation, no properties or signals.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/class_db.hpp"
#include "engine/object/doc_registry.hpp"
#include "net_node_fixture.hpp"

namespace vx::test {
namespace {

// Needs neither tree nor servers, since the checks read only the registered class data.
class SocketRegistrationTest : public NetNodeTest {};

// Compares the documented methods with a fixed table by position, so adding, removing or
// reordering a bound method means changing the table too.
TEST_F(SocketRegistrationTest, MethodsInOrderWithTheirDocumentation) {
    auto doc = engine::DocRegistry::get_class_doc("VxNetworkSocket");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->inherits, "Node");
    EXPECT_THAT(doc->description, testing::HasSubstr("[code]NetworkSocket[/code]"));
    EXPECT_THAT(doc->description, testing::EndsWith("This node holds no game state — it is a pure I/O bridge."));

    // Types are written as the documentation names them: "()" stands for no return value, and each
    // parameter is one "name: type" string.
    struct Row {
        const char* name;
        std::vector<std::string> parameters;
        const char* result;
        const char* description;  // nullptr: only checked to be there
    };
    // Descriptions are compared in their stored form, with code tags and escapes such as &gt; left
    // in place.
    const Row rows[] = {
        {"connect_auth", {"host: GString", "port: i64"}, "()", nullptr},
        {"connect_game", {"host: GString", "port: i64"}, "()", nullptr},
        {"send_auth", {"data: PackedByteArray"}, "()",
         "Send raw bytes to the auth server (low-level — prefer [[code]VxAuthBridge[/code]])."},
        {"send_game", {"data: PackedByteArray"}, "()",
         "Send raw bytes to the game server (low-level — prefer [[code]VxGameBridge[/code]])."},
        {"rx_kbps", {}, "f64", "Inbound kilobits per second (updated every 1s)."},
        {"tx_kbps", {}, "f64", "Outbound kilobits per second (updated every 1s)."},
        {"rx_pps", {}, "f64", "Inbound packets per second (updated every 1s)."},
        {"tx_pps", {}, "f64", "Outbound packets per second (updated every 1s)."},
        {"tx_fps", {}, "f64",
         "Outbound wire flushes per second — one per drain+flush cycle, i.e. the actual [code]write()[/code] "
         "syscall rate (updated every 1s)."},
        {"tx_batch_avg", {}, "f64",
         "Average number of messages per outbound flush — how many messages get coalesced into a single wire write "
         "by the feed+flush batcher. Values &gt; 1 mean batching is active; ~1.0 means flush-per-message."},
        {"disconnect_game", {}, "()", "Drop the game channel, closing the TCP connection."},
    };
    // These pointers refer into doc->methods, so `doc` has to stay alive and unchanged while they
    // are used.
    std::vector<const engine::MethodDoc*> visible;
    for (const engine::MethodDoc& m : doc->methods) {
        // Virtual overrides are left out, so they take no place in the compared order.
        if (!m.is_virtual) visible.push_back(&m);
    }
    // Must be fatal: the loop below indexes `visible` by the table's length.
    ASSERT_EQ(visible.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const engine::MethodDoc& m = *visible[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(m.name, rows[i].name);
        std::vector<std::string> parameters;
        // Builds the table's form, for example "port" and "i64" become "port: i64".
        for (const auto& p : m.parameters) parameters.push_back(p.name + ": " + p.type);
        EXPECT_EQ(parameters, rows[i].parameters);
        EXPECT_EQ(m.return_type, rows[i].result);
        if (rows[i].description) {
            EXPECT_EQ(m.description, rows[i].description);
        } else {
            // The two connect methods have a null description in the table, so their text is only
            // required to mention host:port.
            EXPECT_THAT(m.description, testing::HasSubstr("host:port"));
        }
    }
    EXPECT_TRUE(doc->properties.empty());
    EXPECT_TRUE(doc->signals.empty());
    // The code-facing parts stay out of the engine's reach.
    for (const char* hidden : {"send_client_msg", "dispatch_server_msg", "dispatch_account_response",
                               "set_trust_anchors"}) {
        // These stay callable from C++, as other tests do with send_client_msg and
        // set_trust_anchors; only the lookup by name through the engine must fail.
        EXPECT_FALSE(engine::ClassDB::has_method("VxNetworkSocket", hidden)) << hidden;
    }
}

}  // namespace
}  // namespace vx::test
