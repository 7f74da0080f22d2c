// What ClassDB and the documentation registry record of a class: members in
// registration order with their parameter names, types and docs, and the
// refusal of faulty registrations.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/object/class_db.hpp"
#include "engine/object/doc_registry.hpp"
#include "engine/output/output_capture.hpp"
#include "tests/engine/binding/test_classes.hpp"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Registers classes, then reads back what the registries hold for them. The helper lists the
// method names of a single class, and the tests compare such lists, single records and
// documentation texts with what was registered. ClassDB is shared by the whole process, so the
// tests that read the common test classes call register_test_classes first and do not depend on
// each other's order. The last test registers a class full of mistakes and checks that each is
// reported in turn while the sound entries remain.
std::vector<std::string> method_names(const engine::StringName& cls) {
    std::vector<std::string> names;
    // The true limits the list to the class's own methods. Without it the inherited ones come
    // first, as the check on get_class below shows.
    for (const engine::MethodInfo& m : engine::ClassDB::get_method_list(cls, true)) {
        names.push_back(m.name.str());
    }
    return names;
}

TEST(ClassDBTest, RecordsMethodsInRegistrationOrderWithParameters) {
    register_test_classes();
    EXPECT_THAT(method_names("TestListener"), ElementsAre("on_value", "on_sold"));
    const engine::MethodBind* sum = engine::ClassDB::get_method("TestGadget", "sum3");
    // Ends the test on a missing method, because info() is read through this pointer next.
    ASSERT_NE(sum, nullptr);
    const engine::MethodInfo& info = sum->info();
    EXPECT_TRUE(info.is_const);
    ASSERT_EQ(info.arguments.size(), 3u);
    EXPECT_EQ(info.arguments[0].name, "a");
    EXPECT_EQ(info.arguments[1].name, "b");
    EXPECT_EQ(info.arguments[2].name, "c");
    // b is an i32, yet its type is the same INT as the 64-bit return value: Variant has one
    // integer type, and the width appears in the documentation record.
    EXPECT_EQ(info.arguments[1].type, engine::Variant::INT);
    EXPECT_EQ(info.return_value.type, engine::Variant::INT);
    EXPECT_FALSE(engine::ClassDB::get_method("TestGadget", "set_level")->info().is_const);
    // Inherited members are listed base first.
    std::vector<engine::MethodInfo> all = engine::ClassDB::get_method_list("TestGadget");
    EXPECT_EQ(all.front().name, "get_class");
}

TEST(ClassDBTest, RecordsPropertiesAndSignals) {
    register_test_classes();
    std::vector<engine::PropertyRecord> props = engine::ClassDB::get_property_list("TestGadget", true);
    // The lines below index by position, so this count and the registration order both matter.
    ASSERT_EQ(props.size(), 4u);
    EXPECT_EQ(props[0].info.name, "level");
    EXPECT_EQ(props[0].info.type, engine::Variant::INT);
    EXPECT_EQ(props[0].getter, "get_level");
    EXPECT_EQ(props[0].setter, "set_level");
    EXPECT_TRUE(props[0].exported);
    EXPECT_EQ(props[1].info.type, engine::Variant::FLOAT);
    EXPECT_FALSE(props[1].exported);
    // An empty setter name is what marks a property as read-only.
    EXPECT_TRUE(props[2].setter.empty());
    EXPECT_EQ(props[3].info.type, engine::Variant::OBJECT);
    // OBJECT alone does not say which class is accepted, so the record carries the class name
    // beside it.
    EXPECT_EQ(props[3].info.class_name, "TestGadget");

    const engine::SignalInfo* sold = engine::ClassDB::get_signal("TestGadget", "sold");
    ASSERT_NE(sold, nullptr);
    ASSERT_EQ(sold->arguments.size(), 2u);
    EXPECT_EQ(sold->arguments[0].name, "item_id");
    EXPECT_EQ(sold->arguments[0].type, engine::Variant::STRING);
    EXPECT_EQ(sold->arguments[1].name, "slot_index");
    EXPECT_EQ(sold->arguments[1].type, engine::Variant::INT);
}

TEST(DocRegistryTest, KeepsTextsExactlyAsRegistered) {
    register_test_classes();
    std::optional<engine::ClassDoc> doc = engine::DocRegistry::get_class_doc("TestGadget");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->inherits, "TestEngineBase");
    // Entities and bracket tags come back untouched: the registry neither decodes nor strips them,
    // and whoever displays the text has to.
    EXPECT_EQ(doc->description, "Test gadget &#39;doc&#39;.[br]Second line with [code]markup[/code].");
    std::optional<engine::MethodDoc> sum = engine::DocRegistry::get_method_doc("TestGadget", "sum3");
    ASSERT_TRUE(sum.has_value());
    EXPECT_EQ(sum->description, "Adds three numbers.");
    ASSERT_EQ(sum->parameters.size(), 3u);
    // The documentation keeps the exact width of each parameter, i64, i32 and u8, where the method
    // record has INT for all of them.
    EXPECT_EQ(sum->parameters[0].type, "i64");
    EXPECT_EQ(sum->parameters[1].type, "i32");
    EXPECT_EQ(sum->parameters[1].description, "the 32-bit one");
    EXPECT_EQ(sum->parameters[2].type, "u8");
    EXPECT_EQ(sum->return_type, "i64");

    std::optional<engine::MethodDoc> title = engine::DocRegistry::get_method_doc("TestGadget", "set_title");
    EXPECT_EQ(title->parameters[0].type, "GString");
    // A method that returns nothing is documented with the unit type, not with an empty string.
    EXPECT_EQ(title->return_type, "()");
    EXPECT_EQ(engine::DocRegistry::get_method_doc("TestGadget", "set_ratio")->parameters[0].type, "f32");
    EXPECT_EQ(engine::DocRegistry::get_method_doc("TestGadget", "half")->parameters[0].type, "f64");
    EXPECT_EQ(doc->signals[1].description, "Sold something.");
    EXPECT_EQ(doc->properties[2].description, "Read-only title.");
    EXPECT_FALSE(engine::DocRegistry::get_class_doc("NoSuchClass").has_value());
}

// Faulty registrations, each reported and left out.
class Faulty : public engine::Object {
    VX_CLASS(Faulty, engine::Object)

public:
    void one(std::int64_t) {}
    std::int64_t value() const { return 0; }
    void _tick(double) {}

    // Runs while register_class is at work. The order of the lines is part of the test, since the
    // expected errors are listed in the same order.
    static void _bind_methods(engine::ClassBuilder<Faulty>& c) {
        c.method("one", &Faulty::one, {"a", "b"});      // two names for one parameter
        // This first registration stands, and the repeat on the next line is what gets refused.
        // The properties further down rely on value being known.
        c.method("value", &Faulty::value);
        c.method("value", &Faulty::value);              // twice
        c.virtual_method("_tick", &Faulty::_tick, {"delta"});  // no base declares it
        c.property("p", "missing_getter", "");
        c.property("q", "", "value");                   // a getter is no setter
        c.signal<std::int64_t>("s", {});                // names missing
        // The one property without a mistake. It shows that registration carries on after the
        // faults before it.
        c.property("v", "value", "").exported();
    }
};

TEST(ClassDBTest, FaultyRegistrationsAreReportedAndSkipped) {
    engine::OutputCapture out;
    engine::ClassDB::register_class<Faulty>();
    std::vector<std::string> errors = out->errors();
    // Exactly six messages in this order. Neither the first value nor the property v may appear
    // among them.
    EXPECT_THAT(errors, ElementsAre(HasSubstr("Faulty::one: 2 parameter names given for 1 parameters"),
                                    HasSubstr("Faulty::value: registered twice"),
                                    HasSubstr("Faulty::_tick: is not a virtual callback"),
                                    HasSubstr("Faulty::p: the getter 'missing_getter' is not registered"),
                                    HasSubstr("Faulty::q: the setter 'value' must take one argument"),
                                    HasSubstr("Faulty::s: names 0 arguments for 1 types")));
    // one and _tick were left out entirely, and value appears once in spite of being registered
    // twice.
    EXPECT_THAT(method_names("Faulty"), ElementsAre("value"));
    // Of p, q and v, v alone is left.
    EXPECT_EQ(engine::ClassDB::get_property_list("Faulty", true).size(), 1u);

    out->clear();
    // A single message this time: the repeat is turned down before the faulty lines are gone
    // through again, so their errors do not return.
    engine::ClassDB::register_class<Faulty>();
    EXPECT_THAT(out->errors(), ElementsAre(HasSubstr("the class 'Faulty' is already registered")));
}

}  // namespace
}  // namespace enginetest
