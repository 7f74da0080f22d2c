// Properties by path: "modulate:a", "position:x" and the parts of each
// value type, read and written through the property's accessors; paths that
// name nothing are silent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/object/class_db.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/scene/node_2d.hpp"

namespace {

using engine::Color;
using engine::Rect2;
using engine::Transform2D;
using engine::Variant;
using engine::Vector2;
using ::testing::IsEmpty;

// Reads and writes single parts of a node's properties by path. Shape adds a rectangle and a
// transform to the position and modulate properties of Node2D, so that paths into several value
// types can be tried on one object. The fixture registers Shape once, then gives each test a new
// instance with known values. The tests compare the parts read, the whole values after a part was
// written, and the silence after paths that lead nowhere.
class Shape : public engine::Node2D {
    VX_CLASS(Shape, engine::Node2D)

  public:
    Rect2 get_region() const { return region; }
    void set_region(Rect2 value) { region = value; }
    Transform2D get_frame() const { return frame; }
    void set_frame(Transform2D value) { frame = value; }

    // Four different numbers, so that a mixed-up component shows. The end is position plus size:
    // (1 + 3, 2 + 4) = (4, 6).
    Rect2 region{1.0f, 2.0f, 3.0f, 4.0f};
    Transform2D frame;

    static void _bind_methods(engine::ClassBuilder<Shape>& c) {
        c.method("get_region", &Shape::get_region);
        c.method("set_region", &Shape::set_region, {"region"});
        // The accessors are registered above first, because a property whose getter is not
        // registered is refused.
        c.property("region", "get_region", "set_region");
        c.method("get_frame", &Shape::get_frame);
        c.method("set_frame", &Shape::set_frame, {"frame"});
        c.property("frame", "get_frame", "set_frame");
    }
};

class IndexedPropertyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SetUp runs for every test, but a local static is initialised once per process.
        // Registering Shape again would put an error in the capture, which later checks expect to
        // be empty.
        static const bool registered = [] {
            engine::ClassDB::register_class<Shape>();
            return true;
        }();
        ASSERT_TRUE(registered);
        shape = engine::make_object<Shape>();
        shape->set_position({5.0f, 6.0f});
        // Pure red gives round numbers in both colour models: hue 0, saturation 1, value 1. The
        // alpha of 0.5 differs from the other parts.
        shape->set_modulate(Color(1.0f, 0.0f, 0.0f, 0.5f));
    }
    void TearDown() override { shape->free(); }

    engine::OutputCapture out;
    Shape* shape = nullptr;
};

TEST_F(IndexedPropertyTest, PartsOfEachTypeReadBack) {
    struct Case {
        const char* path;
        Variant expected;
    };
    // A leading colon is accepted, and a path may go more than one level deep: frame:origin:x
    // takes the origin from the transform and then x from that vector. The untouched frame is the
    // identity, so its x axis is (1, 0).
    const Case cases[] = {
        {"position", Variant(Vector2(5.0f, 6.0f))},
        {"position:x", Variant(5.0)},
        {":position:y", Variant(6.0)},
        {"modulate:r", Variant(1.0)},
        {"modulate:a", Variant(0.5)},
        {"modulate:h", Variant(0.0)},
        {"modulate:s", Variant(1.0)},
        {"modulate:v", Variant(1.0)},
        {"region:position", Variant(Vector2(1.0f, 2.0f))},
        {"region:size:y", Variant(4.0)},
        {"region:end", Variant(Vector2(4.0f, 6.0f))},
        {"frame:x", Variant(Vector2(1.0f, 0.0f))},
        {"frame:origin:x", Variant(0.0)},
    };
    for (const Case& c : cases) {
        // Starts false, so a pass means that get_indexed set it. The silent-path test starts from
        // true for the same reason.
        bool valid = false;
        EXPECT_EQ(shape->get_indexed(c.path, valid), c.expected) << c.path;
        EXPECT_TRUE(valid) << c.path;
    }
}

TEST_F(IndexedPropertyTest, WritingAPartKeepsTheRest) {
    EXPECT_TRUE(shape->set_indexed("position:x", 9.0));
    // x changes from 5 to 9 while y keeps its 6: the other component survives a write to one part.
    EXPECT_EQ(shape->get_position(), Vector2(9.0f, 6.0f));
    EXPECT_TRUE(shape->set_indexed("position:y", 2)) << "an int is taken for a float part";
    EXPECT_EQ(shape->get_position(), Vector2(9.0f, 2.0f));
    EXPECT_TRUE(shape->set_indexed("modulate:a", 0.25));
    EXPECT_EQ(shape->get_modulate(), Color(1.0f, 0.0f, 0.0f, 0.25f));
    // Hue 1/3 of the way round: red becomes green, saturation and value kept.
    EXPECT_TRUE(shape->set_indexed("modulate:h", 1.0 / 3.0));
    // Compared with a tolerance, since 1/3 is not exact and the colour passes through hue and
    // back.
    EXPECT_NEAR(shape->get_modulate().g, 1.0f, 1e-5);
    EXPECT_NEAR(shape->get_modulate().r, 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(shape->get_modulate().a, 0.25f);
    EXPECT_TRUE(shape->set_indexed("region:end", Vector2(10.0f, 10.0f)));
    // The position stays at (1, 2), so the size becomes (10 - 1, 10 - 2) = (9, 8).
    EXPECT_EQ(shape->region, Rect2(1.0f, 2.0f, 9.0f, 8.0f)) << "the end moves the size";
    EXPECT_TRUE(shape->set_indexed("frame:origin:y", 7.0));
    EXPECT_EQ(shape->frame.origin, Vector2(0.0f, 7.0f));
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(IndexedPropertyTest, PathsThatNameNothingAreSilent) {
    // A path can fail at the property, at its part, or one step too deep: position:x:y asks a
    // plain number for a component.
    for (const char* path : {"missing", "missing:x", "position:z", "position:x:y", "modulate:q",
                             "region:middle", ""}) {
        bool valid = true;
        EXPECT_TRUE(shape->get_indexed(path, valid).is_nil()) << path;
        EXPECT_FALSE(valid) << path;
        EXPECT_FALSE(shape->set_indexed(path, 1.0)) << path;
    }
    // The path is right and the value is not. It is refused without a message, unlike a wrong
    // argument in a call by name.
    EXPECT_FALSE(shape->set_indexed("position:x", "text")) << "a part of the wrong type";
    // The values from SetUp are intact, so none of the failed writes above stored anything in the
    // position.
    EXPECT_EQ(shape->get_position(), Vector2(5.0f, 6.0f));
    EXPECT_THAT(out->errors(), IsEmpty());
}

}  // namespace
