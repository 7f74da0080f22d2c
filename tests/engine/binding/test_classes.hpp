/*
 * Supplies objects whose bound members cover the varied cases of a binding layer: narrow integers
 * and floats, strings, object pointers, a default argument, failures, re-entry and self-deletion.
 * The _bind_methods functions hand names and member pointers to a ClassBuilder, and calls by name
 * then reach the C++ methods. TestGadget redefines two methods of TestEngineBase, so a test can
 * tell which class answered. What happened to an object is kept in public fields for tests to read
 * directly.
 */
#pragma once

// Classes that exercise the object model through the binding layer: an
// engine-side base class (registered as the engine registers its own,
// declaring a virtual callback) and an extension class derived from it.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/util/abort.hpp"
#include "engine/object/class_db.hpp"
#include "engine/object/handle.hpp"
#include "engine/object/object.hpp"
#include "engine/object/ref.hpp"

namespace enginetest {

using engine::String;

class TestEngineBase : public engine::Object {
    VX_CLASS(TestEngineBase, engine::Object)

public:
    // The base ignores delta while TestGadget's override sums it, so a caller can tell which of
    // the two ran.
    virtual void _tick(double delta) { static_cast<void>(delta); }
    std::int64_t base_value() const { return 1; }
    // Not virtual: TestGadget has its own describe, so the answer depends on the class whose
    // member pointer was bound, "base" here and "gadget" there.
    String describe() const { return "base"; }

    static void _bind_methods(engine::ClassBuilder<TestEngineBase>& c) {
        c.virtual_method("_tick", &TestEngineBase::_tick, {"delta"});
        c.method("base_value", &TestEngineBase::base_value);
        c.method("describe", &TestEngineBase::describe);
    }
};

class TestGadget : public TestEngineBase {
    VX_CLASS(TestGadget, TestEngineBase)

public:
    void set_level(std::int32_t value) { level_ = value; }
    std::int32_t get_level() const { return level_; }
    void set_ratio(float value) { ratio_ = value; }
    float get_ratio() const { return ratio_; }
    void set_title(const String& value) { title_ = value; }
    String get_title() const { return title_; }
    String describe() const { return "gadget"; }
    // Since a is 64 bits wide and comes first, the whole sum is formed in 64 bits: 1 + 2147483647
    // + 255 gives 2147483903, which a 32-bit sum could not hold.
    std::int64_t sum3(std::int64_t a, std::int32_t b, std::uint8_t c) const { return a + b + c; }
    double half(double value) const { return value / 2.0; }
    void set_partner(TestGadget* other) { partner_ = other; }
    TestGadget* get_partner() const { return partner_.get(); }

    // Leaves through the core's own abort, with a message, file and line, while the next method
    // throws a standard exception; a bound call has to cope with both.
    void fail_with_abort() { vx::core_abort("Invalid definition ID.", "core/def/registry.cpp", 42); }
    void fail_with_exception() { throw std::out_of_range("slot 9 is out of range"); }
    // Non-const and emitting: a handler on this same instance re-enters it.
    void ping(std::int64_t value) { emit_signal("pinged", value); }
    void on_pinged(std::int64_t value) { received.push_back(value); }
    // Const calls share the instance, so a const query may call another.
    std::int64_t level_through_engine() const {
        // Goes by name through the object model instead of calling get_level directly, and the
        // 32-bit level comes back as a Variant that is read as 64 bits.
        return const_cast<TestGadget*>(this)->call("get_level").to<std::int64_t>();
    }
    // Frees the object from inside one of its own bound calls, so nothing may touch a member after
    // free returns.
    void free_self() { free(); }

    void _tick(double delta) override { ticked += delta; }

    static void _bind_methods(engine::ClassBuilder<TestGadget>& c) {
        c.doc("Test gadget &#39;doc&#39;.[br]Second line with [code]markup[/code].");
        c.method("set_level", &TestGadget::set_level, {"value"}).doc("Set the [code]level[/code].");
        c.method("get_level", &TestGadget::get_level);
        c.method("set_ratio", &TestGadget::set_ratio, {"value"});
        c.method("get_ratio", &TestGadget::get_ratio);
        c.method("set_title", &TestGadget::set_title, {"value"});
        c.method("get_title", &TestGadget::get_title);
        c.method("describe", &TestGadget::describe);
        // parameter_doc counts from zero, so index 1 is b, the std::int32_t.
        c.method("sum3", &TestGadget::sum3, {"a", "b", "c"})
            .doc("Adds three numbers.")
            .parameter_doc(1, "the 32-bit one");
        // Called without an argument, value is 8.0 and the result 4.0.
        c.method("half", &TestGadget::half, {"value"}).defaults({8.0});
        c.method("set_partner", &TestGadget::set_partner, {"other"});
        c.method("get_partner", &TestGadget::get_partner);
        c.method("fail_with_abort", &TestGadget::fail_with_abort);
        c.method("fail_with_exception", &TestGadget::fail_with_exception);
        c.method("ping", &TestGadget::ping, {"value"});
        c.method("on_pinged", &TestGadget::on_pinged, {"value"});
        c.method("level_through_engine", &TestGadget::level_through_engine);
        c.method("free_self", &TestGadget::free_self);
        c.virtual_method("_tick", &TestGadget::_tick, {"delta"});
        // Properties refer to their accessors by bound name, so renaming a method above means
        // changing the text here too.
        c.property("level", "get_level", "set_level").exported();
        c.property("ratio", "get_ratio", "set_ratio");
        c.property("title", "get_title", "").doc("Read-only title.");
        c.property("partner", "get_partner", "set_partner");
        c.signal<std::int64_t>("pinged", {"value"});
        // The template list gives the argument types and the braces their names, in the same
        // order.
        c.signal<String, std::int64_t>("sold", {"item_id", "slot_index"}).doc("Sold something.");
    }

    std::vector<std::int64_t> received;
    double ticked = 0.0;

private:
    std::int32_t level_ = 0;
    // 0.5 is exact in binary, so widening it to double adds no rounding error.
    float ratio_ = 0.5f;
    String title_ = "untitled";
    // Kept as a Handle, so get_partner resolves it on each call; the gadget does not free its
    // partner.
    engine::Handle<TestGadget> partner_;
};

// A listener whose methods record what they were called with.
class TestListener : public engine::Object {
    VX_CLASS(TestListener, engine::Object)

public:
    void on_value(std::int64_t value) { values.push_back(value); }
    // The sold signal carries two arguments, so bound has to be supplied by the connection. An
    // item "ore", slot 2 and bound 7 are recorded as "ore:2:7".
    void on_sold(const String& item, std::int64_t slot, std::int64_t bound) {
        sold.push_back(item + ":" + std::to_string(slot) + ":" + std::to_string(bound));
    }

    static void _bind_methods(engine::ClassBuilder<TestListener>& c) {
        c.method("on_value", &TestListener::on_value, {"value"});
        c.method("on_sold", &TestListener::on_sold, {"item", "slot", "bound"});
    }

    std::vector<std::int64_t> values;
    std::vector<String> sold;
};

// Counts its living instances, so a test can check that dropping the last reference destroys the
// object and that nothing leaks.
class TestToken : public engine::RefCounted {
    VX_CLASS(TestToken, engine::RefCounted)

public:
    TestToken() { ++alive; }
    ~TestToken() override { --alive; }
    // Inline, so the source files that include this header share one counter.
    static inline int alive = 0;
};

// Registers the classes once per process.
void register_test_classes();

}  // namespace enginetest
