/*
 * Loads one of four panel styles by message type and sets it as the panel's own theme override. A
 * new type and the ready step both go through apply_style, which works from the stored type.
 */
#include "extension/ui/message_panel.hpp"

#include "engine/resource/resource.hpp"
#include "engine/resource/resource_loader.hpp"

namespace vx {

void VxMessagePanel::_ready() { apply_style(); }

// The raw value is kept, so after a set to 7 the getter returns 7 while the error style shows.
void VxMessagePanel::set_message_type(std::int32_t value) {
    message_type_ = value;
    apply_style();
}

// The result is within 0 to 3 for every input, so it can index kStylePaths unchecked: 2 stays 2,
// while -1 and 7 both give 3.
int VxMessagePanel::style_kind(std::int32_t message_type) {
    return (message_type >= 0 && message_type <= 2) ? message_type : 3;
}

void VxMessagePanel::apply_style() {
    // The loader reports a missing resource itself; the panel keeps its
    // current style then.
    engine::Ref<engine::Resource> style =
        engine::ResourceLoader::load(kStylePaths[style_kind(message_type_)]);
    if (!style) return;
    set("theme_override_styles/panel", style);
}

void VxMessagePanel::_bind_methods(engine::ClassBuilder<VxMessagePanel>& c) {
    c.doc("Panel that swaps its StyleBoxTexture based on message type.");
    c.method("set_message_type", &VxMessagePanel::set_message_type, {"value"});
    c.method("apply_style", &VxMessagePanel::apply_style);
    c.method("get_message_type", &VxMessagePanel::get_message_type);
    c.property("message_type", "get_message_type", "set_message_type").exported();
    c.virtual_method("_ready", &VxMessagePanel::_ready);
}

}  // namespace vx
