#pragma once

// Shared pieces of the geometry, layout and range tests: a control with a
// settable minimum of its own (as an extension class overriding
// _get_minimum_size), and a fixture that adds controls by class and name
// and steps one frame so that the layout pass has run.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "engine/gui/layout_queue.hpp"
#include "engine/object/class_db.hpp"
#include "engine/scene/control.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace enginetest {

// A control whose own minimum size is `own`, given through the
// extension's override of _get_minimum_size.
class SizedProbe : public engine::Control {
    VX_CLASS(SizedProbe, engine::Control)

  public:
    engine::Vector2 _get_minimum_size() const override { return own; }
    // Changes the own minimum and tells the layout.
    void set_own(engine::Vector2 size) {
        own = size;
        update_minimum_size();
    }
    engine::Vector2 own;

    static void _bind_methods(engine::ClassBuilder<SizedProbe>& c) {
        c.virtual_method("_get_minimum_size", &SizedProbe::_get_minimum_size);
    }
};

class LayoutTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (!engine::ClassDB::class_exists("SizedProbe"))
            engine::ClassDB::register_class<SizedProbe>();
    }

    // A new node of class T named `name` under `parent`.
    template <class T>
    T* add(engine::Node* parent, const std::string& name) {
        T* node = make<T>(name);
        parent->add_child(node);
        return node;
    }
    // A SizedProbe with its own minimum.
    SizedProbe* add_sized(engine::Node* parent, const std::string& name, engine::Vector2 own) {
        auto* probe = make<SizedProbe>(name);
        probe->own = own;
        parent->add_child(probe);
        return probe;
    }
    std::uint64_t sorts() const { return engine::LayoutQueue::get_singleton()->get_sort_count(); }
};

// A callable that counts its calls in `count`.
inline engine::Callable counter(int& count) {
    return engine::Callable::from_function("test::counter", [&count](std::span<const engine::Variant>) {
        ++count;
        return engine::Variant();
    });
}

inline void expect_rect(const engine::Control* control, engine::Rect2 expected,
                        const std::string& what = {}) {
    const engine::Rect2 rect = control->get_rect();
    EXPECT_EQ(rect.position.x, expected.position.x) << what << " x of " << control->get_name().str();
    EXPECT_EQ(rect.position.y, expected.position.y) << what << " y of " << control->get_name().str();
    EXPECT_EQ(rect.size.x, expected.size.x) << what << " width of " << control->get_name().str();
    EXPECT_EQ(rect.size.y, expected.size.y) << what << " height of " << control->get_name().str();
}

}  // namespace enginetest
