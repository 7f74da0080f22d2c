#pragma once

#include "engine/gui/panel_container.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// The chat panel of the flight and docked screens: a two-column rich-text
// table of rows (sender, message) above a one-line input. Submitted lines
// are sent through the "GameBridge" node or answered locally as commands;
// the server's copy of what was sent comes back through the UI controller,
// so nothing is echoed here. Senders and messages come from other players
// and are escaped before they go into the table.
class VxChatLog : public engine::PanelContainer {
    VX_CLASS(VxChatLog, engine::PanelContainer)

  public:
    static constexpr const char* kTableOpener = "[table=2]\n";

    void _ready() override;

    bool get_unfocused_last_frame() const { return unfocused_last_frame_; }
    void set_unfocused_last_frame(bool unfocused_last_frame) {
        unfocused_last_frame_ = unfocused_last_frame;
    }

    void start_input();
    void add_line(const engine::String& message, engine::Color color, bool is_bold);
    void add_message(const engine::String& sender, const engine::String& message,
                     engine::Color color, bool is_bold);
    bool is_chat_focused() const;
    void clear_messages();
    void _on_send_chat(const engine::String& text);
    void _on_cancelled(bool editing);

    // "#RRGGBB" of a colour's clamped components; alpha is not written.
    static engine::String colour_text(engine::Color color);
    // One table row, with its line feed.
    static engine::String row(const engine::String& sender, const engine::String& message,
                              engine::Color color, bool is_bold);

    static void _bind_methods(engine::ClassBuilder<VxChatLog>& c);

  private:
    void end_input();

    bool unfocused_last_frame_ = false;
};

}  // namespace vx
