#pragma once

#include "engine/object/class_builder.hpp"
#include "engine/object/handle.hpp"
#include "engine/scene/control.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/node_path.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/string_name.hpp"

namespace vx {

// The main-menu screen: the logo's intro, the three menu buttons (members
// log-in, sign-up, guest), the log-in and sign-up forms, a message box, the
// zone list shown after log-in, the footer and the menu's sounds. It only
// shows what its owner pushes into it and reports the player's requests
// through its signals; it talks to no server.
//
// Every child is looked up by unique name when a step needs it; a missing
// node, or one of another class than the step needs, skips that step without
// a message. Visibility and the logo spacer's stretch ratio are written by
// property name, so any node class with the property serves.
class VxMainMenu : public engine::Control {
    VX_CLASS(VxMainMenu, engine::Control)

  public:
    static constexpr const char* kZoneRowScene = "res://scenes/ui/controls/zone_selection.tscn";

    void start_animation();
    void show_login_result(bool success, const engine::String& message);
    void show_signup_result(bool success, const engine::String& message);
    void set_zones(const engine::Array& zones);
    void show_message(const engine::String& title, const engine::String& text);
    void set_menu_data(const engine::String& version, const engine::String& copyright);

    void _on_members_clicked();
    void _on_signup_clicked();
    void _on_guest_clicked();
    void _on_login_ok();
    void _on_signup_ok();
    void _on_body_cancel();
    void _on_message_ok();
    void _on_key_sfx(const engine::String& text);
    void _on_field_submitted(const engine::String& text);
    void _on_zone_row_join(std::int64_t zone_number);

    void _ready() override;
    void _process(double delta) override;

    // State readers for the owner's checks and the tests.
    bool is_intro_running() const { return intro_running_; }
    bool is_body_open() const { return body_open_; }
    float get_intro_time() const { return intro_time_; }
    engine::Control* get_open_body() const { return open_body_.get(); }
    engine::Control* get_focus_field() const { return focus_field_.get(); }

    static void _bind_methods(engine::ClassBuilder<VxMainMenu>& c);

  private:
    void connect_child_signal(const engine::NodePath& path, const engine::StringName& signal,
                              const engine::StringName& method);
    engine::String read_field_text(const engine::NodePath& path) const;
    bool field_has_focus(const engine::NodePath& path) const;
    void focus_field(const engine::NodePath& path);
    void set_child_visible(const engine::NodePath& path, bool visible);
    void set_label_text(const engine::NodePath& path, const engine::String& text);
    void reveal_child(const engine::NodePath& path);
    void present_message(const engine::String& title, const engine::String& text);
    void play_sfx(const engine::NodePath& path);
    // Opens the log-in or sign-up form with focus on its first field.
    void open_form(const engine::NodePath& body, const engine::NodePath& first_field);
    void clear_open_form();

    // The form the player opened last, shown again when a message is dismissed.
    engine::Handle<engine::Control> open_body_;
    // That form's first field, focused again when a message is dismissed.
    engine::Handle<engine::Control> focus_field_;
    float intro_time_ = 0.0f;
    bool intro_running_ = false;
    bool body_open_ = false;
};

}  // namespace vx
