#pragma once

#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/object/object.hpp"

namespace vx {

// A tiny engine class that proves the extension's wiring end to end: the
// engine loads the library, the entry registers this class at the scene
// level, and the engine can create it by name and use its method, property
// and signal. It holds one text and nothing of the game.
class VxProbe : public engine::Object {
    VX_CLASS(VxProbe, engine::Object)

public:
    void set_label(engine::String label);
    engine::String get_label() const { return label_; }
    std::int64_t add(std::int64_t a, std::int64_t b) const { return a + b; }

    static void _bind_methods(engine::ClassBuilder<VxProbe>& c);

private:
    engine::String label_ = "probe";
};

}  // namespace vx
