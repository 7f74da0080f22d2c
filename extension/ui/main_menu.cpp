/*
 * Runs the menu screen by showing and hiding named children and by turning the player's clicks
 * into signals. _ready wires the controls to the handlers; those emit requests, and the owner
 * answers later through show_login_result, show_signup_result or set_zones. start_animation arms
 * the intro that _process then advances, and the three menu buttons ignore clicks until it ends.
 * open_body_ and focus_field_ remember the form opened last, so that a message can cover it and
 * _on_message_ok can bring it back, while body_open_ blocks a second form.
 */
#include "extension/ui/main_menu.hpp"

#include <stdexcept>
#include <type_traits>
#include <string>

#include <fmt/format.h>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/gui/h_separator.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/variant/callable.hpp"
#include "engine/variant/dictionary.hpp"
#include "extension/ui/ui_lookup.hpp"

namespace vx {

namespace {

// Seconds of intro time, counted from start_animation. kGuestAt has to stay the largest: passing
// it ends the intro, so a button with a later time would remain hidden.
constexpr float kRampEnd = 1.0f;
constexpr float kMembersAt = 2.0f;
constexpr float kSignUpAt = 2.2f;
constexpr float kGuestAt = 2.4f;

// The engine's cache mode that hands back an already loaded copy.
constexpr int kCacheModeReuse = 1;

// The general click sound, shared by the handlers and the message box.
constexpr const char* kSfxPress = "%SFX_Press";

// One value of a zone's Dictionary: the default when the key is missing,
// and an error naming the zone and the key when it holds another type.
template <class T>
T zone_value(const engine::Dictionary& zone, std::size_t index, const char* key, T fallback) {
    // has() decides about the fallback, not the value read, so a key stored with a null value goes
    // on to the conversion instead of taking the default.
    const engine::Variant value = zone.get(engine::String(key), engine::Variant());
    if (!zone.has(engine::String(key))) return fallback;
    if (auto converted = value.try_to<T>()) return *converted;
    // The expected type is worded for the two types in use, bool and a 64-bit integer; another T
    // would be reported as "int". A zone whose is_online cannot be converted gives an error
    // starting with: zone 2: "is_online" holds a.
    throw std::runtime_error(fmt::format("zone {}: \"{}\" holds a {}, expected {}", index, key,
                                         value.type_name(),
                                         std::is_same_v<T, bool> ? "bool" : "int"));
}

}  // namespace

// ---- engine callbacks ----------------------------------------------------

void VxMainMenu::_ready() {
    // The handlers are given by name, so each string must match a method registered in
    // _bind_methods. Both cancel buttons share one handler, which hides both forms whichever is
    // open.
    connect_child_signal("%MembersButton", "button_clicked", "_on_members_clicked");
    connect_child_signal("%SignUpButton", "button_clicked", "_on_signup_clicked");
    connect_child_signal("%GuestButton", "button_clicked", "_on_guest_clicked");
    connect_child_signal("%LoginOk", "pressed", "_on_login_ok");
    connect_child_signal("%LoginCancel", "pressed", "_on_body_cancel");
    connect_child_signal("%SignupOk", "pressed", "_on_signup_ok");
    connect_child_signal("%SignupCancel", "pressed", "_on_body_cancel");
    connect_child_signal("%MessageOk", "pressed", "_on_message_ok");
    static constexpr const char* kFields[] = {"%LoginUser", "%LoginPassword", "%SignupUser",
                                              "%SignupPassword", "%SignupEmail"};
    // The class is tested as well as the name, so a node of another class under one of these names
    // is left unconnected even if it has such a signal.
    for (const char* field : kFields) {
        if (find_ui_node<engine::LineEdit>(*this, field)) {
            connect_child_signal(field, "text_changed", "_on_key_sfx");
        }
    }
    for (const char* field : kFields) {
        if (find_ui_node<engine::LineEdit>(*this, field)) {
            connect_child_signal(field, "text_submitted", "_on_field_submitted");
        }
    }
}

// Advances the intro by the frame time. The checks are separate ifs, not a chain, so one long
// frame catches up: a jump from 0.5 to 2.5 seconds skips the rest of the ramp, reveals all three
// buttons and ends the intro in the same call.
void VxMainMenu::_process(double delta) {
    if (!intro_running_) return;
    intro_time_ += static_cast<float>(delta);
    // A straight ramp over the first second; after it the ratio keeps its
    // last value until the intro ends.
    if (intro_time_ < kRampEnd) {
        // The time itself serves as the ratio, which works because the ramp lasts one second. If
        // the last frame before the end falls at 0.98, the ratio stays 0.98 until the closing step
        // writes 1.0.
        set_ui_property(*this, "%LogoSpacer", "size_flags_stretch_ratio", intro_time_);
    }
    // These run again in every later frame of the intro; reveal_child does nothing once the button
    // is visible, so each one pops a single time.
    if (intro_time_ > kMembersAt) reveal_child("%MembersButton");
    if (intro_time_ > kSignUpAt) reveal_child("%SignUpButton");
    if (intro_time_ > kGuestAt) {
        reveal_child("%GuestButton");
        // Ends the intro, which also unlocks the menu buttons. The exact 1.0 below makes the final
        // layout independent of the frame times.
        intro_running_ = false;
        intro_time_ = 0.0f;
        set_ui_property(*this, "%LogoSpacer", "size_flags_stretch_ratio", 1.0);
    }
}

// ---- methods of the owner ------------------------------------------------

void VxMainMenu::start_animation() {
    // Puts everything _process changes back to its starting state, so calling this during a
    // running intro restarts it from zero. An open form is left as it is.
    set_ui_property(*this, "%LogoSpacer", "size_flags_stretch_ratio", 0.0);
    set_child_visible("%MembersButton", false);
    set_child_visible("%SignUpButton", false);
    set_child_visible("%GuestButton", false);
    intro_running_ = true;
    intro_time_ = 0.0f;
    play_sfx("%SFX_Intro");
}

void VxMainMenu::show_login_result(bool success, const engine::String& message) {
    if (!success) {
        // The form stays remembered in open_body_, so dismissing the message returns the player to
        // it with the typed texts still there.
        present_message("Login Failed", message);
        return;
    }
    // Hides all that could cover the zone list, including a message still on show. The rows
    // themselves come from set_zones, which may be called before or after this.
    set_child_visible("%LoginBody", false);
    set_child_visible("%SignupBody", false);
    set_child_visible("%MessageBody", false);
    set_child_visible("%Body", false);
    set_child_visible("%ZoneSelectBody", true);
    play_sfx("%SFX_Connected");
    // Forgetting the form matters here: otherwise dismissing a later message would bring the
    // log-in form back over the zone list.
    body_open_ = false;
    clear_open_form();
}

void VxMainMenu::show_signup_result(bool success, const engine::String& message) {
    if (!success) {
        present_message("Signup Failed", message);
        return;
    }
    // The sign-up form stays the open one, so dismissing the message brings
    // it back as it was.
    set_child_visible("%SignupBody", false);
    // This already starts the press sound; the line after it starts a second player on top.
    present_message("Signup Successful", message);
    play_sfx("%SFX_Connected");
}

// Replaces the rows of the zone list, one per Dictionary in the array. An empty array just clears
// the list.
void VxMainMenu::set_zones(const engine::Array& zones) {
    auto* list = find_ui_node<engine::VBoxContainer>(*this, "%ZoneList");
    if (!list) return;
    // The old rows stay children until the frame's frees run.
    for (std::int64_t i = list->get_child_count() - 1; i >= 0; --i) {
        if (engine::Node* child = list->get_child(i)) child->queue_free();
    }
    std::size_t index = 0;
    for (const engine::Variant& element : zones) {
        // Taken before any skip, so the number in an error is the element's place in the array.
        // For a Dictionary, a number and a Dictionary the list gets row, separator, separator,
        // row.
        const std::size_t at = index++;
        // The separator comes before the element is looked at, so a skipped
        // element still gets one.
        if (at > 0) list->add_child(engine::make_object<engine::HSeparator>());
        const auto* zone = element.get_if<engine::Dictionary>();
        if (!zone) continue;
        // Asked for once per element, with the cache mode sparing a fresh load each time. If the
        // scene cannot be had, every element is skipped and n elements leave n - 1 separators.
        const auto scene =
            engine::ResourceLoader::load(kZoneRowScene, "", kCacheModeReuse).cast<engine::PackedScene>();
        if (!scene) continue;
        engine::Node* row = scene->instantiate();
        if (!row) {
            // Ends the whole update: the rows already added stay in the list and the elements
            // after this one get none.
            throw std::runtime_error(fmt::format("zone {}: the zone row scene did not instantiate", at));
        }
        // Declared outside the try block because the join connection below needs it after the row
        // is set up.
        std::int64_t zone_number = 0;
        try {
            // The row's setters run before it is in the tree; a refused
            // argument is reported by the binder and the row is still built.
            zone_number = zone_value<std::int64_t>(*zone, at, "zone_number", 0);
            row->call("set_zone_number", zone_number);
            // Missing keys fall back one by one: a zone holding only zone_number 7 is shown as
            // zone 7 with 0 of 100 players and offline.
            const auto players = zone_value<std::int64_t>(*zone, at, "player_count", 0);
            const auto max_players = zone_value<std::int64_t>(*zone, at, "max_players", 100);
            row->call("set_num_players", players, max_players);
            row->call("set_online", zone_value<bool>(*zone, at, "is_online", false));
        } catch (...) {
            // The row has no parent yet, so nothing else would free it when a value of the wrong
            // type throws. It is freed at once rather than queued, then the error goes on to the
            // caller.
            row->free();
            throw;
        }
        // Binding the number lets one handler serve all rows: a press in the row of zone 7 arrives
        // as _on_zone_row_join(7), with no need to ask the row.
        row->connect("join_pressed", engine::Callable(this, "_on_zone_row_join").bind(zone_number));
        list->add_child(row);
    }
}

void VxMainMenu::show_message(const engine::String& title, const engine::String& text) {
    // If a form was open it is hidden behind the message and returns on dismissal; with none
    // remembered, dismissal only closes the box.
    present_message(title, text);
}

void VxMainMenu::set_menu_data(const engine::String& version, const engine::String& copyright) {
    set_label_text("%FooterVersion", version);
    set_label_text("%FooterCopyright", copyright);
}

// ---- handlers of the menu's own controls ---------------------------------

void VxMainMenu::_on_members_clicked() {
    // body_open_ stays true while a message covers the form, so a click on a menu button cannot
    // open another form beneath it.
    if (intro_running_ || body_open_) return;
    open_form("%LoginBody", "%LoginUser");
}

void VxMainMenu::_on_signup_clicked() {
    if (intro_running_ || body_open_) return;
    open_form("%SignupBody", "%SignupUser");
}

void VxMainMenu::_on_guest_clicked() {
    // Guest entry opens no form and leaves body_open_ alone; what follows the signal is up to the
    // owner.
    if (intro_running_ || body_open_) return;
    play_sfx(kSfxPress);
    emit_signal("guest_login_requested");
}

void VxMainMenu::_on_login_ok() {
    // A missing field reads as an empty text and so ends in the same message as one left blank. A
    // single space counts as filled.
    const engine::String user = read_field_text("%LoginUser");
    const engine::String password = read_field_text("%LoginPassword");
    // Filled is all that is checked: the texts go out exactly as typed.
    if (!user.empty() && !password.empty()) {
        play_sfx(kSfxPress);
        // The form stays open while the request is under way; show_login_result closes it or
        // covers it with the error.
        emit_signal("login_requested", user, password);
    } else {
        present_message("Login Failed", "All fields are required");
    }
}

void VxMainMenu::_on_signup_ok() {
    const engine::String user = read_field_text("%SignupUser");
    const engine::String password = read_field_text("%SignupPassword");
    const engine::String email = read_field_text("%SignupEmail");
    if (!user.empty() && !password.empty() && !email.empty()) {
        // As with log-in, the form is left standing until the owner reports the result through
        // show_signup_result.
        play_sfx(kSfxPress);
        emit_signal("signup_requested", user, password, email);
    } else {
        present_message("Signup Failed", "All fields are required");
    }
}

void VxMainMenu::_on_body_cancel() {
    set_child_visible("%LoginBody", false);
    set_child_visible("%SignupBody", false);
    body_open_ = false;
    // Only the memory of the form is dropped. The field texts are not cleared, so reopening the
    // form shows what was typed before.
    clear_open_form();
    play_sfx(kSfxPress);
}

void VxMainMenu::_on_message_ok() {
    const engine::Variant visible = get_ui_property(*this, "%MessageBody", "visible");
    // Null when the box is missing or its property is not a bool. Acting only on a visible box
    // keeps a stray call from reopening a form.
    const bool* shown = visible.get_if<bool>();
    if (!shown || !*shown) return;
    set_child_visible("%MessageBody", false);
    // Null when no form was opened or it was forgotten after a cancel or a log-in; then only the
    // box closes and the menu buttons work again.
    if (engine::Control* body = open_body_.get()) {
        body->set("visible", true);
        body_open_ = true;
    } else {
        body_open_ = false;
    }
    play_sfx(kSfxPress);
    // Comes after the form is shown again, so the focus lands in a visible form. The tree test
    // covers a menu that has been taken out of the scene.
    if (engine::Control* field = focus_field_.get()) {
        if (field->is_inside_tree()) field->grab_focus();
    }
}

void VxMainMenu::_on_key_sfx(const engine::String& /*text*/) { play_sfx("%SFX_Key"); }

void VxMainMenu::_on_field_submitted(const engine::String& /*text*/) {
    // Decided by focus, not by which field sent the signal.
    const bool login_user = field_has_focus("%LoginUser");
    // All five are read before a branch moves the focus, and only one branch runs, so one Enter
    // advances by a single field.
    const bool login_password = field_has_focus("%LoginPassword");
    const bool signup_user = field_has_focus("%SignupUser");
    const bool signup_password = field_has_focus("%SignupPassword");
    const bool signup_email = field_has_focus("%SignupEmail");
    // Enter walks through the form: with "abc" in the user field it moves to the password, and
    // from a filled password it submits. In an empty field it does nothing and shows no message.
    if (login_user && !read_field_text("%LoginUser").empty()) {
        focus_field("%LoginPassword");
    } else if (login_password && !read_field_text("%LoginPassword").empty()) {
        // Goes through the button's own handler, so an empty user field is still caught there.
        _on_login_ok();
    } else if (signup_user && !read_field_text("%SignupUser").empty()) {
        focus_field("%SignupPassword");
    } else if (signup_password && !read_field_text("%SignupPassword").empty()) {
        focus_field("%SignupEmail");
    } else if (signup_email && !read_field_text("%SignupEmail").empty()) {
        _on_signup_ok();
    }
}

void VxMainMenu::_on_zone_row_join(std::int64_t zone_number) {
    // The number comes from the binding made in set_zones, not from the row's signal.
    play_sfx(kSfxPress);
    emit_signal("zone_join_requested", zone_number);
}

// ---- internal steps ------------------------------------------------------

void VxMainMenu::connect_child_signal(const engine::NodePath& path,
                                      const engine::StringName& signal,
                                      const engine::StringName& method) {
    engine::Node* node = get_node_or_null(path);
    // Skipping a signal the node does not declare lets a scene put a different control under the
    // same name without a failed connection.
    if (!node || !node->has_signal(signal)) return;
    node->connect(signal, engine::Callable(this, method));
}

engine::String VxMainMenu::read_field_text(const engine::NodePath& path) const {
    const auto* field = find_ui_node<engine::LineEdit>(*this, path);
    // Absent and empty look the same to callers, which is what lets the form checks treat both as
    // not filled.
    return field ? field->get_text() : engine::String();
}

bool VxMainMenu::field_has_focus(const engine::NodePath& path) const {
    const auto* field = find_ui_node<engine::LineEdit>(*this, path);
    return field && field->has_focus();
}

void VxMainMenu::focus_field(const engine::NodePath& path) {
    auto* field = find_ui_node<engine::LineEdit>(*this, path);
    // A control outside the tree has no viewport to hold the focus, hence the test.
    if (field && field->is_inside_tree()) field->grab_focus();
}

void VxMainMenu::set_child_visible(const engine::NodePath& path, bool visible) {
    set_ui_property(*this, path, "visible", visible);
}

void VxMainMenu::set_label_text(const engine::NodePath& path, const engine::String& text) {
    if (auto* label = find_ui_node<engine::Label>(*this, path)) label->set_text(text);
}

void VxMainMenu::reveal_child(const engine::NodePath& path) {
    const engine::Variant visible = get_ui_property(*this, path, "visible");
    const bool* shown = visible.get_if<bool>();
    // Null means no bool property to switch. Returning for a visible node makes repeated calls
    // harmless and keeps the pop sound to the moment of appearing.
    if (!shown || *shown) return;
    set_child_visible(path, true);
    play_sfx("%SFX_Pop");
}

// Shared by errors, results and the owner's messages. It hides the forms but leaves body_open_,
// open_body_ and focus_field_ untouched; _on_message_ok relies on them to restore the form.
void VxMainMenu::present_message(const engine::String& title, const engine::String& text) {
    set_label_text("%MessageTitle", title);
    set_label_text("%MessageText", text);
    set_child_visible("%LoginBody", false);
    set_child_visible("%SignupBody", false);
    set_child_visible("%MessageBody", true);
    play_sfx(kSfxPress);
}

void VxMainMenu::play_sfx(const engine::NodePath& path) {
    // From the start every time, restarting a sound that is still playing.
    if (auto* player = find_ui_node<engine::AudioStreamPlayer>(*this, path)) player->play(0.0);
}

void VxMainMenu::open_form(const engine::NodePath& body, const engine::NodePath& first_field) {
    play_sfx(kSfxPress);
    // Shown before the focus is requested, so the field is not focused inside a hidden form.
    set_child_visible(body, true);
    if (auto* field = find_ui_node<engine::LineEdit>(*this, first_field)) {
        if (field->is_inside_tree()) field->grab_focus();
        focus_field_ = field;
    }
    body_open_ = true;
    // Only a Control can be remembered; a body of another class would be shown but not brought
    // back after a message.
    open_body_ = find_ui_node<engine::Control>(*this, body);
}

void VxMainMenu::clear_open_form() {
    // Both go together, so a later dismissal cannot focus a field of a form it does not show.
    open_body_.reset();
    focus_field_.reset();
}

// Registers the names by which the engine, scripts and this class's own connections reach the
// methods. The underscore handlers are listed for the connections made in _ready and set_zones;
// renaming one means changing both places.
void VxMainMenu::_bind_methods(engine::ClassBuilder<VxMainMenu>& c) {
    c.doc("Main menu controller: login, signup, zone selection, animations, SFX. Presentation "
          "only \u2014 no networking. Emits signals for auth flow.");
    c.method("start_animation", &VxMainMenu::start_animation);
    c.method("show_login_result", &VxMainMenu::show_login_result, {"success", "message"});
    c.method("show_signup_result", &VxMainMenu::show_signup_result, {"success", "message"});
    c.method("set_zones", &VxMainMenu::set_zones, {"zones"});
    c.method("show_message", &VxMainMenu::show_message, {"title", "text"});
    c.method("set_menu_data", &VxMainMenu::set_menu_data, {"version", "copyright"});
    c.method("_on_members_clicked", &VxMainMenu::_on_members_clicked);
    c.method("_on_signup_clicked", &VxMainMenu::_on_signup_clicked);
    c.method("_on_guest_clicked", &VxMainMenu::_on_guest_clicked);
    c.method("_on_login_ok", &VxMainMenu::_on_login_ok);
    c.method("_on_signup_ok", &VxMainMenu::_on_signup_ok);
    c.method("_on_body_cancel", &VxMainMenu::_on_body_cancel);
    c.method("_on_message_ok", &VxMainMenu::_on_message_ok);
    c.method("_on_key_sfx", &VxMainMenu::_on_key_sfx, {"text"});
    c.method("_on_field_submitted", &VxMainMenu::_on_field_submitted, {"text"});
    c.method("_on_zone_row_join", &VxMainMenu::_on_zone_row_join, {"zone_number"});
    // The types and their order must match the emit_signal calls in the handlers.
    c.signal<engine::String, engine::String>("login_requested", {"username", "password"});
    c.signal<engine::String, engine::String, engine::String>("signup_requested",
                                                             {"username", "password", "email"});
    c.signal<std::int64_t>("zone_join_requested", {"zone_number"});
    c.signal("guest_login_requested")
        .doc("Emitted when the user clicks the Guest button. The scene owner generates an "
             "ephemeral GUEST#### account and drives the full auto-login flow through to the "
             "default zone.");
    c.virtual_method("_ready", &VxMainMenu::_ready);
    c.virtual_method("_process", &VxMainMenu::_process, {"delta"});
}

}  // namespace vx
