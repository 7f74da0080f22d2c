#pragma once

// Shared pieces of the network node tests: the classes registered once, a
// fixture with the manual clock and captured output, nodes freed after each
// test, and outbound channels whose frames a test reads back.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/handle.hpp"
#include "engine/object/object.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/scene/node.hpp"
#include "engine/variant/call_error.hpp"
#include "engine/variant/variant.hpp"
#include "extension/net/transport/channel.hpp"
#include "extension/net/transport/frame_buffer.hpp"

namespace vx::test {

using Bytes = std::vector<std::uint8_t>;

// Registers the extension's classes the first time it is called.
void register_extension_classes_once();

// The engine ends of one outbound frame channel: the sender to wire into a
// bridge and the receiver that stands in for the connection task.
struct OutboundChannel {
    Sender<FrameBuffer> tx;
    Receiver<FrameBuffer> rx;

    OutboundChannel() {
        auto [s, r] = make_channel<FrameBuffer>();
        tx = std::move(s);
        rx = std::move(r);
    }
    // Every frame queued so far, as bytes, oldest first.
    std::vector<Bytes> frames() {
        std::vector<Bytes> out;
        for (const FrameBuffer& f : rx.drain()) out.emplace_back(f.bytes().begin(), f.bytes().end());
        return out;
    }
};

// A script-style call by name through the engine boundary.
struct CallResult {
    engine::Variant value;
    engine::CallError error;
};
CallResult call(engine::Object& object, const char* method, std::vector<engine::Variant> args);

// A test with the extension's classes registered, the manual clock at 0 and
// the engine output captured. Nodes made with make() are freed afterwards
// unless something (a parent, a scene tree) freed them first.
class NetNodeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T>
    T* make(const std::string& name = {}) {
        T* node = engine::make_object<T>();
        if (!name.empty()) node->set_name(name);
        nodes_.push_back(node);
        return node;
    }

    static void set_clock_ms(std::uint64_t ms) { engine::Time::get_singleton()->use_manual_clock(ms * 1000); }

    engine::OutputCapture out;

private:
    std::vector<engine::Handle<engine::Node>> nodes_;
};

}  // namespace vx::test
