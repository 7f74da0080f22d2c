/*
 * Keeps a one-line editor as a string of code points with a caret index and a selection range;
 * UTF-8 is decoded on the way in and encoded on the way out. Input enters at gui_input_internal,
 * which starts editing or hands keys to handle_editing_key; that changes the text through
 * insert_typed and delete_selection, then calls text_changed. Code that shortens the text must
 * also bring the caret and selection back into range, because both index straight into it. A
 * signal handler may free the field, so insert_typed and handle_editing_key keep its object id and
 * ask ObjectDB whether it still lives.
 */
#include "engine/gui/line_edit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gui/text_line_paint.hpp"
#include "engine/input/input_event_key.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/object/class_db.hpp"
#include "engine/text/font.hpp"
#include "engine/text/utf8_decode.hpp"
#include "engine/theme/style_box.hpp"

namespace engine {

namespace {

// Picks one to four bytes by the size of the code point: the lead byte holds the top bits and each
// following byte six more. U+2022 takes the three-byte branch and gives E2 80 A2.
String encode_utf8(std::u32string_view text) {
    String out;
    // One byte per character is only the least that can be needed; longer sequences make the
    // string grow.
    out.reserve(text.size());
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A character a key event types: printable, and not a shortcut.
bool typed_character(const InputEventKey& key, char32_t& out) {
    // Control codes, DEL, surrogates and values above the Unicode range are refused before the
    // narrowing cast. A key without text, whose value is 0, fails the first test too.
    const std::int64_t unicode = key.get_unicode();
    if (unicode < 32 || unicode == 127 || unicode > 0x10FFFF ||
        (unicode >= 0xD800 && unicode <= 0xDFFF)) {
        return false;
    }
    // With one of these modifiers held the key counts as a shortcut, so it is not inserted and can
    // go on to other handlers.
    if (key.is_ctrl_pressed() || key.is_alt_pressed() || key.is_meta_pressed()) return false;
    out = static_cast<char32_t>(unicode);
    return true;
}

}  // namespace

LineEdit::LineEdit() {
    set_focus_mode(FOCUS_ALL);
    set_mouse_filter(MOUSE_FILTER_STOP);
}

String LineEdit::get_text() const {
    return encode_utf8(text_);
}

void LineEdit::set_text(const String& text) {
    text_ = decode_utf8(text);
    // The limit cuts code points, not bytes, so a multi-byte character is never split.
    if (max_length_ > 0 && static_cast<std::int64_t>(text_.size()) > max_length_)
        text_.resize(static_cast<std::size_t>(max_length_));
    caret_ = static_cast<std::int64_t>(text_.size());
    // The old range may reach past the end of the new text, so it must not survive the change.
    deselect();
    queue_redraw();
}

void LineEdit::set_placeholder(const String& text) {
    placeholder_ = text;
    queue_redraw();
}

void LineEdit::set_secret(bool secret) {
    secret_ = secret;
    queue_redraw();
}

String LineEdit::get_secret_character() const {
    return encode_utf8(std::u32string(1, secret_character_));
}

void LineEdit::set_secret_character(const String& character) {
    const std::u32string decoded = decode_utf8(character);
    secret_character_ = decoded.empty() ? U'\u2022' : decoded.front();
    queue_redraw();
}

void LineEdit::set_max_length(std::int64_t length) {
    // Negative limits become 0, which means no limit.
    max_length_ = std::max<std::int64_t>(length, 0);
    if (max_length_ > 0 && static_cast<std::int64_t>(text_.size()) > max_length_) {
        text_.resize(static_cast<std::size_t>(max_length_));
        // Setting the caret to itself clamps it to the shortened text: with "hello", the caret at
        // 5 and a new limit of 3, the text is "hel" and the caret 3.
        set_caret_column(caret_);
        deselect();
    }
    queue_redraw();
}

void LineEdit::set_editable(bool editable) {
    if (editable_ == editable) return;
    editable_ = editable;
    // editable_ is already false here, so a handler of editing_toggled that calls edit() cannot
    // start editing again.
    if (!editable_) unedit();
    queue_redraw();
}

void LineEdit::set_caret_column(std::int64_t column) {
    // Callers may pass a column out of range, as the arrow keys do with caret_ - 1 at column 0,
    // which stays 0.
    caret_ = std::clamp<std::int64_t>(column, 0, static_cast<std::int64_t>(text_.size()));
    queue_redraw();
}

void LineEdit::select_all() {
    // The caret stays where it is; delete_selection moves it when the range is replaced. On an
    // empty text both ends are 0, which counts as no selection.
    selection_from_ = 0;
    selection_to_ = static_cast<std::int64_t>(text_.size());
    queue_redraw();
}

void LineEdit::deselect() {
    selection_from_ = selection_to_ = 0;
    queue_redraw();
}

String LineEdit::get_selected_text() const {
    if (!has_selection()) return {};
    return encode_utf8(std::u32string_view(text_).substr(
        static_cast<std::size_t>(selection_from_),
        static_cast<std::size_t>(selection_to_ - selection_from_)));
}

// Callers use the result to tell whether the key's work is done: Backspace and Delete remove a
// single character only when this returns false.
bool LineEdit::delete_selection() {
    if (!has_selection()) return false;
    text_.erase(static_cast<std::size_t>(selection_from_),
                static_cast<std::size_t>(selection_to_ - selection_from_));
    // The caret must take the start of the range before deselect() resets it to 0.
    caret_ = selection_from_;
    deselect();
    return true;
}

bool LineEdit::insert_typed(const std::u32string& text) {
    // The selection goes first, so the room it frees counts towards max_length and the caret
    // stands where the new text belongs.
    bool changed = delete_selection();
    std::u32string accepted = text;
    std::u32string rejected;
    if (max_length_ > 0) {
        // With a limit of 5 and "abc" in the field, room is 2: inserting "xyz" accepts "xy" and
        // rejects "z". The floor of 0 keeps the sizes below from going negative.
        const std::int64_t room =
            std::max<std::int64_t>(max_length_ - static_cast<std::int64_t>(text_.size()), 0);
        if (static_cast<std::int64_t>(accepted.size()) > room) {
            rejected = accepted.substr(static_cast<std::size_t>(room));
            accepted.resize(static_cast<std::size_t>(room));
        }
    }
    if (!accepted.empty()) {
        // Needs caret_ within 0..size, since std::u32string::insert throws for a position past the
        // end.
        text_.insert(static_cast<std::size_t>(caret_), accepted);
        caret_ += static_cast<std::int64_t>(accepted.size());
        changed = true;
    }
    queue_redraw();
    if (!rejected.empty()) {
        // The signal goes out once text and caret are consistent again. A handler may free this
        // object, so its id is copied first, and false tells the caller not to report a change on
        // it.
        const ObjectId self = get_instance_id();
        emit_signal("text_change_rejected", encode_utf8(rejected));
        if (!ObjectDB::is_alive(self)) return false;
    }
    return changed;
}

void LineEdit::insert_text_at_caret(const String& text) {
    // The result is dropped because no text_changed follows here; text_change_rejected can still
    // be emitted.
    insert_typed(decode_utf8(text));
}

void LineEdit::clear() {
    text_.clear();
    caret_ = 0;
    deselect();
    // Runs last, so handlers see the empty text with the caret and selection already reset. It is
    // emitted even if the field was empty before.
    text_changed();
}

void LineEdit::text_changed() {
    queue_redraw();
    emit_signal("text_changed", get_text());
}

void LineEdit::edit() {
    // The early return also makes the call from focus_entered_internal harmless when the field is
    // already being edited.
    if (!editable_ || editing_) return;
    if (is_inside_tree() && !has_focus() && get_focus_mode() != FOCUS_NONE) grab_focus();
    editing_ = true;
    queue_redraw();
    emit_signal("editing_toggled", true);
}

void LineEdit::unedit() {
    if (!editing_) return;
    // Cleared before the signal, so a handler that calls unedit() again returns at once.
    editing_ = false;
    deselect();
    queue_redraw();
    emit_signal("editing_toggled", false);
}

String LineEdit::get_shown_text() const {
    if (text_.empty()) return placeholder_;
    // One mask character stands for each code point, so the mask shows the length of the text.
    if (secret_) return encode_utf8(std::u32string(text_.size(), secret_character_));
    return get_text();
}

// Measured from the width of "M" and the theme, not from the text, which is why the setters only
// queue a redraw. With an M 10 wide, a minimum of 4 characters, a line height of 20 and a style
// minimum of 8 by 6, the result is 48 by 26.
Vector2 LineEdit::get_minimum_size() const {
    Vector2 size;
    if (const Ref<Font> font = get_theme_font("font"); font.is_valid()) {
        const std::int64_t font_size = get_theme_font_size("font_size");
        const float em = font->get_string_size("M", HORIZONTAL_ALIGNMENT_LEFT, -1.0f, font_size).x;
        size.x = em * static_cast<float>(get_theme_constant("minimum_character_width"));
        size.y = font->get_height(font_size);
    }
    if (const Ref<StyleBox> style = get_theme_stylebox("normal"); style.is_valid()) {
        size += style->get_minimum_size();
    }
    return size;
}

void LineEdit::focus_entered_internal() {
    queue_redraw();
    // Taking the focus (grab_focus or a click) starts editing, so a form
    // that focuses its first field takes typing at once.
    edit();
}

void LineEdit::focus_exited_internal() {
    // Forgets the keys held at this moment, so a later release of one of them is not claimed by
    // this field.
    taken_keys_.clear();
    unedit();
    queue_redraw();
}

void LineEdit::draw_internal() {
    const Rect2 whole(Vector2(), get_size());
    const Ref<StyleBox> style = get_theme_stylebox(editable_ ? "normal" : "read_only");
    style->draw(*this, whole);
    const Rect2 area = style->get_content_rect(whole);
    const Ref<Font> font = get_theme_font("font");
    if (font.is_valid() && area.size.x > 0.0f) {
        TextLineLook look;
        look.font = font;
        look.font_size = get_theme_font_size("font_size");
        look.outline_size = get_theme_constant("outline_size");
        look.outline_color = get_theme_color("font_outline_color");
        const bool placeholder = text_.empty();
        const std::u32string shown = placeholder ? decode_utf8(placeholder_)
                                     : secret_   ? std::u32string(text_.size(), secret_character_)
                                                 : text_;
        look.color = get_theme_color(placeholder ? "font_placeholder_color"
                                     : editable_ ? "font_color"
                                                 : "font_uneditable_color");

        // The pen position at each character boundary, as the font lays the
        // line out (control characters take no room).
        const LineLayout line = font->layout_line(encode_utf8(shown), look.font_size);
        // One entry more than there are characters: edge[i] is the left side of character i and
        // the last entry is the end of the line, where a caret after the text stands.
        std::vector<float> edge(shown.size() + 1, line.advance);
        std::size_t glyph = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // Glyphs are counted apart from characters because control characters have none. In
            // "a", tab, "b" the tab and the "b" both get the position of the second glyph, so the
            // tab has no width.
            edge[i] = glyph < line.glyphs.size() ? line.glyphs[glyph].position.x : line.advance;
            if (shown[i] >= 0x20 && shown[i] != 0x7F) ++glyph;
        }

        // With the placeholder shown, edge measures the placeholder, so the caret is pinned to its
        // start.
        const std::size_t caret = placeholder ? 0 : static_cast<std::size_t>(std::clamp<std::int64_t>(
                                                        caret_, 0, static_cast<std::int64_t>(text_.size())));
        // At least one pixel, so a theme constant of 0 still leaves a visible caret.
        const float caret_width = static_cast<float>(std::clamp<std::int64_t>(get_theme_constant("caret_width"), 1, 16));
        // Scrolled just enough to keep the caret inside the field.
        const float scroll = std::max(0.0f, edge[caret] + caret_width - area.size.x);
        // With the caret at 120, a caret width of 1 and an area 100 wide, scroll is 21 and the
        // caret is drawn at 99. Characters that begin left of the scroll are skipped whole, as
        // nothing here clips the text.
        std::size_t first = 0;
        while (first < shown.size() && edge[first] < scroll) ++first;
        // Takes characters while their right edge still fits; edge[last + 1] is valid because edge
        // has one entry more than shown.
        std::size_t last = first;
        while (last < shown.size() && edge[last + 1] - scroll <= area.size.x) ++last;

        const float line_height = font->get_height(look.font_size);
        const float top = area.position.y + std::floor((area.size.y - line_height) / 2.0f);
        if (!placeholder && has_selection()) {
            // Without the placeholder, shown has as many characters as text_, even when masked, so
            // text indices can be used in edge.
            const auto from = static_cast<std::size_t>(std::clamp<std::int64_t>(
                std::min(selection_from_, selection_to_), 0, static_cast<std::int64_t>(text_.size())));
            const auto to = static_cast<std::size_t>(std::clamp<std::int64_t>(
                std::max(selection_from_, selection_to_), 0, static_cast<std::int64_t>(text_.size())));
            // Both ends are cut to the visible area; a selection scrolled out of view gives right
            // <= left and draws nothing.
            const float left = std::max(edge[from] - scroll, 0.0f);
            const float right = std::min(edge[to] - scroll, area.size.x);
            if (right > left) {
                draw_rect(Rect2(area.position.x + left, top, right - left, line_height),
                          get_theme_color("selection_color"));
            }
        }
        if (last > first) {
            // Starts at the first visible character's own edge, so the shortened string lands
            // where the full line would have put it.
            const Vector2 baseline(area.position.x + edge[first] - scroll,
                                   area.position.y + centred_baseline(*font, look.font_size, area.size.y));
            draw_text_line(*this, look, baseline,
                           encode_utf8(std::u32string_view(shown).substr(first, last - first)));
        }
        if (editing_ && editable_) {
            draw_rect(Rect2(area.position.x + edge[caret] - scroll, top, caret_width, line_height),
                      get_theme_color("caret_color"));
        }
    }
    if (has_focus()) {
        if (const Ref<StyleBox> focus = get_theme_stylebox("focus"); focus.is_valid()) focus->draw(*this, whole);
    }
}

// Returns true when the key belongs to the field, even if it changed nothing, such as Backspace at
// column 0; the caller then accepts it. The actions are tested before typed characters, so a key
// bound to one of them is not inserted as text.
bool LineEdit::handle_editing_key(const Ref<InputEvent>& event) {
    const ObjectId self = get_instance_id();
    const auto* key = cast_to<InputEventKey>(event.ptr());
    const std::int64_t length = static_cast<std::int64_t>(text_.size());
    if (event->is_action_pressed("ui_cancel", true)) {
        unedit();
        return true;
    }
    if (event->is_action_pressed("ui_text_submit", true)) {
        emit_signal("text_submitted", get_text());
        // A text_submitted handler may free the field, for instance by closing its dialog, so the
        // members are read only after the check.
        if (ObjectDB::is_alive(self) && !keep_editing_on_submit_) unedit();
        return true;
    }
    if (event->is_action_pressed("ui_text_backspace", true)) {
        if (!editable_) return true;
        if (!delete_selection()) {
            if (caret_ == 0) return true;
            --caret_;
            text_.erase(static_cast<std::size_t>(caret_), 1);
        }
        text_changed();
        return true;
    }
    if (event->is_action_pressed("ui_text_delete", true)) {
        if (!editable_) return true;
        if (!delete_selection()) {
            // length was read before any change, and it still holds here because this branch runs
            // only when no selection was deleted.
            if (caret_ >= length) return true;
            text_.erase(static_cast<std::size_t>(caret_), 1);
        }
        text_changed();
        return true;
    }
    if (event->is_action_pressed("ui_text_caret_left", true)) {
        // A selection collapses to its near end instead of moving one character. The caret must be
        // set first, because deselect() resets both ends to 0.
        set_caret_column(has_selection() ? selection_from_ : caret_ - 1);
        deselect();
        return true;
    }
    if (event->is_action_pressed("ui_text_caret_right", true)) {
        set_caret_column(has_selection() ? selection_to_ : caret_ + 1);
        deselect();
        return true;
    }
    if (event->is_action_pressed("ui_text_caret_line_start", true)) {
        set_caret_column(0);
        deselect();
        return true;
    }
    if (event->is_action_pressed("ui_text_caret_line_end", true)) {
        set_caret_column(length);
        deselect();
        return true;
    }
    if (event->is_action_pressed("ui_text_select_all", true)) {
        select_all();
        return true;
    }
    char32_t typed = 0;
    if (key && key->is_pressed() && typed_character(*key, typed)) {
        // insert_typed returns false when a full field took nothing or a handler freed it, so
        // text_changed is not emitted then. The key still counts as used.
        if (editable_ && insert_typed(std::u32string(1, typed)) && ObjectDB::is_alive(self))
            text_changed();
        return true;
    }
    return false;
}

// Mouse buttons only start editing; key presses are recorded in taken_keys_ so that the matching
// release can be accepted as well.
void LineEdit::gui_input_internal(const Ref<InputEvent>& event) {
    if (const auto* button = cast_to<InputEventMouseButton>(event.ptr())) {
        if (button->is_pressed() && button->get_button_index() == MOUSE_BUTTON_LEFT) {
            edit();
            accept_event();
        }
        return;
    }
    const auto* key = cast_to<InputEventKey>(event.ptr());
    if (!key) return;
    const std::int64_t code = key->get_keycode();
    if (!key->is_pressed()) {
        // The release of a key whose press it took stays with it too.
        if (std::erase(taken_keys_, code) > 0) accept_event();
        return;
    }
    const auto take = [&] {
        // A held key can arrive as several presses, so its code is stored once.
        if (std::find(taken_keys_.begin(), taken_keys_.end(), code) == taken_keys_.end())
            taken_keys_.push_back(code);
        accept_event();
    };
    if (!editing_) {
        // Enter on a focused field starts the editing.
        if (editable_ && event->is_action_pressed("ui_text_submit")) {
            edit();
            take();
        }
        return;
    }
    const ObjectId self = get_instance_id();
    // The key may have run handlers that freed the field, and take() writes to taken_keys_, so the
    // id is checked in between.
    if (handle_editing_key(event) && ObjectDB::is_alive(self)) take();
}

// Each property refers to its getter and setter by the names bound just above it, and the signal
// names must match the strings passed to emit_signal in this class.
void LineEdit::_bind_methods(ClassBuilder<LineEdit>& c) {
    c.doc("A one-line text field.");
    c.method("get_text", &LineEdit::get_text);
    c.method("set_text", &LineEdit::set_text, {"text"});
    c.property("text", "get_text", "set_text");
    c.method("get_placeholder", &LineEdit::get_placeholder);
    c.method("set_placeholder", &LineEdit::set_placeholder, {"text"});
    c.property("placeholder_text", "get_placeholder", "set_placeholder");
    c.method("is_secret", &LineEdit::is_secret);
    c.method("set_secret", &LineEdit::set_secret, {"enabled"});
    c.property("secret", "is_secret", "set_secret");
    c.method("get_secret_character", &LineEdit::get_secret_character);
    c.method("set_secret_character", &LineEdit::set_secret_character, {"character"});
    c.property("secret_character", "get_secret_character", "set_secret_character");
    c.method("get_max_length", &LineEdit::get_max_length);
    c.method("set_max_length", &LineEdit::set_max_length, {"chars"});
    c.property("max_length", "get_max_length", "set_max_length");
    c.method("is_editable", &LineEdit::is_editable);
    c.method("set_editable", &LineEdit::set_editable, {"enabled"});
    c.property("editable", "is_editable", "set_editable");
    c.method("get_caret_column", &LineEdit::get_caret_column);
    c.method("set_caret_column", &LineEdit::set_caret_column, {"position"});
    c.property("caret_column", "get_caret_column", "set_caret_column");
    c.method("get_keep_editing_on_text_submit", &LineEdit::get_keep_editing_on_text_submit);
    c.method("set_keep_editing_on_text_submit", &LineEdit::set_keep_editing_on_text_submit,
             {"enable"});
    c.property("keep_editing_on_text_submit", "get_keep_editing_on_text_submit",
               "set_keep_editing_on_text_submit");
    c.method("select_all", &LineEdit::select_all);
    c.method("deselect", &LineEdit::deselect);
    c.method("has_selection", &LineEdit::has_selection);
    c.method("get_selected_text", &LineEdit::get_selected_text);
    c.method("clear", &LineEdit::clear);
    c.method("insert_text_at_caret", &LineEdit::insert_text_at_caret, {"text"});
    c.method("is_editing", &LineEdit::is_editing);
    c.method("edit", &LineEdit::edit);
    c.method("unedit", &LineEdit::unedit);
    c.signal<String>("text_changed", {"new_text"});
    c.signal<String>("text_submitted", {"new_text"});
    c.signal<String>("text_change_rejected", {"rejected_substring"});
    c.signal<bool>("editing_toggled", {"toggled_on"});
}

}  // namespace engine
