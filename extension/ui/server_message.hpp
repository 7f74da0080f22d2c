#pragma once

#include <cstdint>

#include "engine/object/class_builder.hpp"
#include "engine/scene/control.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// The full-screen server message: a title, a text and a body panel styled
// by severity, with a footer of version and copyright lines. It keeps no
// values: each method writes straight into the scene's children, every one
// of them required, so a missing child ends the call at that step.
class VxServerMessage : public engine::Control {
    VX_CLASS(VxServerMessage, engine::Control)

  public:
    void set_message(const engine::String& title, const engine::String& message,
                     std::int32_t severity);
    void set_menu_data(const engine::String& version, const engine::String& copyright);

    static void _bind_methods(engine::ClassBuilder<VxServerMessage>& c);
};

}  // namespace vx
