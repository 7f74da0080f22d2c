/*
 * Makes a clickable button out of two texture rectangles and a label. Mouse events only set the
 * flags hovered_, pressed_look_ and mouse_held_, and update_color turns those into a texture and a
 * label colour. A click is a left press followed by a release over the button, reported as
 * button_clicked unless the button is disabled.
 */
#include "extension/ui/menu_button.hpp"

#include "engine/gui/label.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/variant/callable.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

namespace {

constexpr const char* kBackground = "%TextureRect";
// Despite the node's name, the lookups ask for a TextureRect; a node of an unrelated class is
// treated as missing.
constexpr const char* kStateImage = "%TextureButton";
constexpr const char* kLabel = "%ButtonLabel";

}  // namespace

void VxMenuButton::_ready() {
    engine::TextureRect* background = find_ui_node<engine::TextureRect>(*this, kBackground);
    engine::TextureRect* state_image = find_ui_node<engine::TextureRect>(*this, kStateImage);
    engine::Label* label = find_ui_node<engine::Label>(*this, kLabel);
    // All three children are needed. With one missing the hover signals stay unconnected too, and
    // since a click requires hovered_, the button then does not respond to the mouse.
    if (!background || !state_image || !label) return;
    // Values set before the children could be found were only stored; here they reach the nodes.
    label->set_text(button_label_);
    background->set_texture(background_texture_);
    state_image->set_texture(texture_normal_);
    // The label keeps the scene's colour until the first state change.
    connect("mouse_entered", engine::Callable(this, "_on_mouse_entered"));
    connect("mouse_exited", engine::Callable(this, "_on_mouse_exited"));
}

void VxMenuButton::_on_mouse_entered() {
    hovered_ = true;
    // Coming back over the button with the press still held shows it pressed
    // again, so the release here still clicks.
    if (mouse_held_) pressed_look_ = true;
    update_color();
}

void VxMenuButton::_on_mouse_exited() {
    hovered_ = false;
    // Dropping the pressed look makes a release outside count as no click. mouse_held_ is kept, so
    // that coming back with the button still down can restore it.
    pressed_look_ = false;
    update_color();
}

void VxMenuButton::_gui_input(const engine::Ref<engine::InputEvent>& event) {
    // The cast gives null for motion, keys and other events, which are ignored.
    const auto button = event.cast<engine::InputEventMouseButton>();
    if (!button || button->get_button_index() != engine::MOUSE_BUTTON_LEFT) return;
    if (button->is_pressed()) {
        mouse_held_ = true;
        pressed_look_ = true;
    } else if (hovered_ && pressed_look_) {
        // Press, leave, release ends in the branch below without a click; press, leave, return,
        // release ends here with one. The flags are cleared before the signal, so a handler
        // already sees the button released.
        mouse_held_ = false;
        pressed_look_ = false;
        // Disabling silences only the signal. The flags keep following the mouse, so the look is
        // right at the next refresh after the button is enabled again.
        if (!disabled_) emit_signal("button_clicked");
    } else {
        mouse_held_ = false;
    }
    update_color();
}

// Pressed wins over hovered, and a disabled button falls through to the normal look whatever the
// flags say.
void VxMenuButton::update_color() {
    engine::TextureRect* state_image = find_ui_node<engine::TextureRect>(*this, kStateImage);
    engine::Label* label = find_ui_node<engine::Label>(*this, kLabel);
    if (!state_image || !label) return;
    engine::Color color = kNormalColor;
    if (pressed_look_ && !disabled_) {
        color = kPressedColor;
        // Without a pressed texture the present image stays, for instance the hover one, and only
        // the label's colour changes.
        if (texture_pressed_) state_image->set_texture(texture_pressed_);
    } else if (hovered_ && !disabled_) {
        color = kHoverColor;
        if (texture_hover_) state_image->set_texture(texture_hover_);
    } else {
        // Set even when null, so leaving the button does clear a hover or pressed image.
        state_image->set_texture(texture_normal_);
    }
    // The colour is a theme override, reached as a property by its path-like name.
    label->call("set", engine::StringName("theme_override_colors/font_color"), color);
}

void VxMenuButton::set_button_label(const engine::String& value) {
    button_label_ = value;
    // Without the label in place the text is just kept, and _ready applies it.
    if (auto* label = find_ui_node<engine::Label>(*this, kLabel)) label->set_text(button_label_);
}

void VxMenuButton::set_texture_normal(const engine::Ref<engine::Texture2D>& value) {
    texture_normal_ = value;
    // While hovered or pressed the state image stays until the next refresh.
    if (pressed_look_ || hovered_) return;
    if (auto* state_image = find_ui_node<engine::TextureRect>(*this, kStateImage)) {
        state_image->set_texture(texture_normal_);
    }
}

void VxMenuButton::set_background_texture(const engine::Ref<engine::Texture2D>& value) {
    background_texture_ = value;
    if (auto* background = find_ui_node<engine::TextureRect>(*this, kBackground)) {
        background->set_texture(background_texture_);
    }
}

// The properties name their accessors by string, so those names must match the methods registered
// above them. The two mouse handlers are registered because _ready connects to them by name.
void VxMenuButton::_bind_methods(engine::ClassBuilder<VxMenuButton>& c) {
    c.doc("Custom menu button with hover/click texture and color changes.");
    c.method("get_background_texture", &VxMenuButton::get_background_texture);
    c.method("set_background_texture", &VxMenuButton::set_background_texture, {"value"});
    c.method("get_texture_normal", &VxMenuButton::get_texture_normal);
    c.method("set_texture_normal", &VxMenuButton::set_texture_normal, {"value"});
    c.method("get_texture_hover", &VxMenuButton::get_texture_hover);
    c.method("set_texture_hover", &VxMenuButton::set_texture_hover, {"texture_hover"});
    c.method("get_texture_pressed", &VxMenuButton::get_texture_pressed);
    c.method("set_texture_pressed", &VxMenuButton::set_texture_pressed, {"texture_pressed"});
    c.method("get_button_label", &VxMenuButton::get_button_label);
    c.method("set_button_label", &VxMenuButton::set_button_label, {"value"});
    c.method("get_disabled", &VxMenuButton::get_disabled);
    c.method("set_disabled", &VxMenuButton::set_disabled, {"disabled"});
    c.property("background_texture", "get_background_texture", "set_background_texture").exported();
    c.property("texture_normal", "get_texture_normal", "set_texture_normal").exported();
    c.property("texture_hover", "get_texture_hover", "set_texture_hover").exported();
    c.property("texture_pressed", "get_texture_pressed", "set_texture_pressed").exported();
    c.property("button_label", "get_button_label", "set_button_label").exported();
    c.property("disabled", "get_disabled", "set_disabled").exported();
    c.method("_on_mouse_entered", &VxMenuButton::_on_mouse_entered);
    c.method("_on_mouse_exited", &VxMenuButton::_on_mouse_exited);
    c.method("update_color", &VxMenuButton::update_color);
    c.signal("button_clicked");
    c.virtual_method("_ready", &VxMenuButton::_ready);
    c.virtual_method("_gui_input", &VxMenuButton::_gui_input, {"event"});
}

}  // namespace vx
