#pragma once

// Shared pieces of the render tests: a 2D node whose _draw runs a test's
// function, and a fixture with a 320 x 180 root, the size of a golden.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/node_2d.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace enginetest {

// A 2D node that paints whatever its `paint` function draws.
class PaintProbe : public engine::Node2D {
    VX_CLASS(PaintProbe, engine::Node2D)

  public:
    void _draw() override {
        if (paint) paint(*this);
    }
    std::function<void(PaintProbe&)> paint;

    static void _bind_methods(engine::ClassBuilder<PaintProbe>& c);
};

class RenderTest : public SceneTest {
  protected:
    void SetUp() override;

    // A paint probe named `name` under `parent` (the root when null).
    PaintProbe* add_probe(const std::string& name, std::function<void(PaintProbe&)> paint,
                          engine::Node* parent = nullptr);
};

}  // namespace enginetest
