/*
 * Registers the paint probe class, gives the test root a size of 320 by 180, and builds probes
 * that pass their _draw on to a function supplied by the test.
 */
#include "tests/engine/render/render_test_support.hpp"

#include "engine/object/class_builder.hpp"
#include "engine/object/class_db.hpp"
#include "engine/scene/window.hpp"

namespace enginetest {

void PaintProbe::_bind_methods(engine::ClassBuilder<PaintProbe>& c) {
    c.virtual_method("_draw", &PaintProbe::_draw);
}

void RenderTest::SetUp() {
    SceneTest::SetUp();
    // The static initializer runs once per process, so later tests in the same run do not register
    // the class a second time.
    static const bool registered = [] {
        engine::ClassDB::register_class<PaintProbe>();
        return true;
    }();
    static_cast<void>(registered);
    root()->set_size({320.0f, 180.0f});
}

PaintProbe* RenderTest::add_probe(const std::string& name, std::function<void(PaintProbe&)> paint,
                                  engine::Node* parent) {
    auto* probe = make<PaintProbe>(name);
    probe->paint = std::move(paint);
    (parent ? parent : root())->add_child(probe);
    return probe;
}

}  // namespace enginetest
