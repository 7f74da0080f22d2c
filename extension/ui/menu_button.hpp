#pragma once

#include "engine/gui/texture_rect.hpp"
#include "engine/image/texture_2d.hpp"
#include "engine/input/input_event.hpp"
#include "engine/object/class_builder.hpp"
#include "engine/object/ref.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/string.hpp"

namespace vx {

// An image button with a text label, used for the main menu's three menu
// buttons. Its scene gives it a background image ("%TextureRect"), a state
// image ("%TextureButton") and a label ("%ButtonLabel"); the state image and
// the label's font colour follow normal, hovered and pressed. A left click
// that both starts and ends on the button emits button_clicked. A button
// whose scene lacks one of the three children is left inert: it never
// connects its hover signals, so it never counts as hovered and never clicks.
class VxMenuButton : public engine::TextureRect {
    VX_CLASS(VxMenuButton, engine::TextureRect)

  public:
    static constexpr engine::Color kNormalColor{1.0f, 0.698f, 0.0f, 1.0f};
    static constexpr engine::Color kHoverColor{0.0f, 0.6f, 1.0f, 1.0f};
    static constexpr engine::Color kPressedColor{0.2f, 0.8f, 0.0f, 1.0f};

    engine::Ref<engine::Texture2D> get_background_texture() const { return background_texture_; }
    void set_background_texture(const engine::Ref<engine::Texture2D>& value);
    engine::Ref<engine::Texture2D> get_texture_normal() const { return texture_normal_; }
    void set_texture_normal(const engine::Ref<engine::Texture2D>& value);
    engine::Ref<engine::Texture2D> get_texture_hover() const { return texture_hover_; }
    void set_texture_hover(const engine::Ref<engine::Texture2D>& texture_hover) {
        texture_hover_ = texture_hover;
    }
    engine::Ref<engine::Texture2D> get_texture_pressed() const { return texture_pressed_; }
    void set_texture_pressed(const engine::Ref<engine::Texture2D>& texture_pressed) {
        texture_pressed_ = texture_pressed;
    }
    engine::String get_button_label() const { return button_label_; }
    void set_button_label(const engine::String& value);
    bool get_disabled() const { return disabled_; }
    void set_disabled(bool disabled) { disabled_ = disabled; }

    void _on_mouse_entered();
    void _on_mouse_exited();
    // Writes the state image and the label colour of the current state.
    void update_color();

    void _ready() override;
    void _gui_input(const engine::Ref<engine::InputEvent>& event) override;

    static void _bind_methods(engine::ClassBuilder<VxMenuButton>& c);

  private:
    engine::Ref<engine::Texture2D> background_texture_;
    engine::Ref<engine::Texture2D> texture_normal_;
    engine::Ref<engine::Texture2D> texture_hover_;
    engine::Ref<engine::Texture2D> texture_pressed_;
    engine::String button_label_ = "Menu";
    bool disabled_ = false;

    bool hovered_ = false;
    // The left button went down on this button and is not released yet.
    bool mouse_held_ = false;
    bool pressed_look_ = false;
};

}  // namespace vx
