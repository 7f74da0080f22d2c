/*
 * Each call looks its children up afresh and writes them in order, so the last call wins. The
 * message and the footer use separate nodes and can be set in either order.
 */
#include "extension/ui/server_message.hpp"

#include "engine/gui/label.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

// The severity is written last, so when only the body is missing the new title and text are
// already in place. Its value is passed on without a range check.
void VxServerMessage::set_message(const engine::String& title, const engine::String& message,
                                  std::int32_t severity) {
    require_ui_node<engine::RichTextLabel>(*this, "%MessageTitle").set_text(title);
    require_ui_node<engine::RichTextLabel>(*this, "%MessageText").set_text(message);
    // By name: the body is a message panel in the game's scene, whose
    // setter restyles it; any other panel simply has no such property.
    require_ui_node<engine::PanelContainer>(*this, "%MessageBody")
        .set("message_type", static_cast<std::int64_t>(severity));
}

void VxServerMessage::set_menu_data(const engine::String& version,
                                    const engine::String& copyright) {
    // Footer lines go to plain labels, so square brackets in them are shown as text and not read
    // as markup.
    require_ui_node<engine::Label>(*this, "%FooterVersion").set_text(version);
    require_ui_node<engine::Label>(*this, "%FooterCopyright").set_text(copyright);
}

void VxServerMessage::_bind_methods(engine::ClassBuilder<VxServerMessage>& c) {
    c.doc("Full-screen server message display with logo, message panel, and footer.");
    c.method("set_message", &VxServerMessage::set_message, {"title", "message", "severity"});
    c.method("set_menu_data", &VxServerMessage::set_menu_data, {"version", "copyright"});
}

}  // namespace vx
