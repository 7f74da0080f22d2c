#pragma once

#include <cstdint>

#include "engine/gui/panel_container.hpp"
#include "engine/object/class_builder.hpp"

namespace vx {

// A panel whose look follows the kind of message it frames: it swaps its
// own panel style between the game project's four style resources
// (message, notice, warning, error; any unknown kind is an error). It
// restyles inside or outside the tree, so a panel set up before it enters
// the tree already looks right.
class VxMessagePanel : public engine::PanelContainer {
    VX_CLASS(VxMessagePanel, engine::PanelContainer)

  public:
    static constexpr const char* kStylePaths[4] = {
        "res://resources/art/ui/panel_message_ui.tres",
        "res://resources/art/ui/panel_notice_ui.tres",
        "res://resources/art/ui/panel_warning_ui.tres",
        "res://resources/art/ui/panel_error_ui.tres",
    };

    void _ready() override;

    std::int32_t get_message_type() const { return message_type_; }
    void set_message_type(std::int32_t value);
    void apply_style();

    // The style kind of a message type: the type itself for 0 to 2, else 3.
    static int style_kind(std::int32_t message_type);

    static void _bind_methods(engine::ClassBuilder<VxMessagePanel>& c);

  private:
    std::int32_t message_type_ = 0;
};

}  // namespace vx
