#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/control.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// A one-line text field. It edits only while editing: taking the focus (a
// click, grab_focus) or edit()
// starts that (editing_toggled(true)); unedit(), the loss of the focus and
// Esc end it (editing_toggled(false)); Enter on a focused field that is not
// editing starts it too. While editing, typed characters (the key events'
// unicode) go in at the caret and Backspace, Delete, the arrows, Home and End
// edit and move; each change emits text_changed. Enter emits
// text_submitted(text) and then ends the editing unless
// keep_editing_on_text_submit. Keys it uses are accepted, so they never reach
// _unhandled_input; every other key goes on.
//
// Text is handled in code points: caret_column and max_length count
// characters, not bytes. A secret field shows one secret_character per
// character. set_text and the setters emit no text_changed, as in the engine.
//
// It draws its "normal" style ("read_only" when not editable), the shown
// text (or the placeholder in its own colour) from the content's left,
// scrolled so the caret stays inside, the selection behind it, the caret
// while editing and the "focus" style over all while it has the focus.
class LineEdit : public Control {
    VX_CLASS(LineEdit, Control)

  public:
    LineEdit();

    String get_text() const;
    // Cut to max_length; the caret goes to the end.
    void set_text(const String& text);
    const String& get_placeholder() const { return placeholder_; }
    void set_placeholder(const String& text);
    bool is_secret() const { return secret_; }
    void set_secret(bool secret);
    String get_secret_character() const;
    // Only the first character counts; an empty one is "•".
    void set_secret_character(const String& character);
    // 0 means no limit; a lower limit cuts the text now.
    std::int64_t get_max_length() const { return max_length_; }
    void set_max_length(std::int64_t length);
    bool is_editable() const { return editable_; }
    // A field made read-only stops editing.
    void set_editable(bool editable);
    std::int64_t get_caret_column() const { return caret_; }
    // Clamped to 0..length.
    void set_caret_column(std::int64_t column);
    bool get_keep_editing_on_text_submit() const { return keep_editing_on_submit_; }
    void set_keep_editing_on_text_submit(bool keep) { keep_editing_on_submit_ = keep; }

    // Selection: typing or deleting replaces a selected range.
    void select_all();
    void deselect();
    bool has_selection() const { return selection_from_ != selection_to_; }
    String get_selected_text() const;

    // Empties the field (text_changed follows, as in the engine).
    void clear();
    // Inserts at the caret as typing would, without text_changed.
    void insert_text_at_caret(const String& text);

    bool is_editing() const { return editing_; }
    // Starts editing (taking the focus when it can); nothing on a read-only field.
    void edit();
    void unedit();

    // What the field shows: the text (masked when secret), or the
    // placeholder while it is empty.
    String get_shown_text() const;

    Vector2 get_minimum_size() const override;

    static void _bind_methods(ClassBuilder<LineEdit>& c);

  protected:
    void gui_input_internal(const Ref<InputEvent>& event) override;
    void focus_exited_internal() override;
    void focus_entered_internal() override;
    void draw_internal() override;

  private:
    // Inserts at the caret (over the selection); what max_length refuses is
    // reported with text_change_rejected. True when the text changed.
    bool insert_typed(const std::u32string& text);
    // Removes the selection; true when there was one.
    bool delete_selection();
    void text_changed();
    bool handle_editing_key(const Ref<InputEvent>& event);

    std::u32string text_;
    String placeholder_;
    bool secret_ = false;
    char32_t secret_character_ = U'\u2022';
    std::int64_t max_length_ = 0;
    bool editable_ = true;
    std::int64_t caret_ = 0;
    std::int64_t selection_from_ = 0;
    std::int64_t selection_to_ = 0;
    bool keep_editing_on_submit_ = false;
    bool editing_ = false;
    // Keys whose press it took: their releases are taken too.
    std::vector<std::int64_t> taken_keys_;
};

}  // namespace engine
