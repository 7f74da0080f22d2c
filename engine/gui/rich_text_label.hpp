#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/rich_text_content.hpp"
#include "engine/gui/rich_text_layout.hpp"
#include "engine/gui/text_wrap.hpp"
#include "engine/scene/control.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// A label of styled text. With bbcode_enabled its text is BBCode (colours,
// bold, italics, underline, strike-through, sizes, alignment, tables; see
// RichTextContent); otherwise it is shown as written. As in the real engine,
// `text` is only what was set: append_text and add_text add to the content
// without changing it, and clear() empties the content but not `text`.
// Setting `text` (or bbcode_enabled) rebuilds the content from it.
//
// The content is laid out at the width inside the "normal" style (see
// RichTextLayout) with the theme's fonts: "normal_font", "bold_font",
// "italics_font" and "bold_italics_font", where an emphasis the theme does
// not name uses the fallback family's own bold or oblique face. With
// fit_content the minimum height is the content's height at the current
// width (and, without wrapping, the minimum width its widest line).
// Otherwise what does not fit is cut off at the bottom, or at the top with
// scroll_following, so the newest lines show.
class RichTextLabel : public Control {
    VX_CLASS(RichTextLabel, Control)

  public:
    String get_text() const { return text_; }
    void set_text(const String& text);
    bool is_using_bbcode() const { return bbcode_enabled_; }
    void set_use_bbcode(bool enable);
    // Parses `bbcode` into the content (open tags stay open across calls).
    void append_text(const String& bbcode);
    // Adds text as it is, in the style of the tags open now.
    void add_text(const String& text);
    void newline();
    // Empties the content and closes every open tag; `text` stays.
    void clear();
    // The content without tags.
    String get_parsed_text() const;

    bool is_fit_content_enabled() const { return fit_content_; }
    void set_fit_content(bool enable);
    bool is_scroll_active() const { return scroll_active_; }
    void set_scroll_active(bool active) { scroll_active_ = active; }
    std::int64_t get_autowrap_mode() const { return autowrap_mode_; }
    // Values outside 0..3 are refused with an error.
    void set_autowrap_mode(std::int64_t mode);
    bool is_scroll_following() const { return scroll_following_; }
    void set_scroll_following(bool follow);

    // The laid-out content's size at the current width, and its visual
    // line count (a table counts one per row).
    std::int64_t get_content_height() const;
    std::int64_t get_content_width() const;
    std::int64_t get_line_count() const;

    Vector2 get_minimum_size() const override;

    // The stand-in's own view for tests: the BBCode that built the content
    // now, the text set followed by every chunk appended since (add_text
    // chunks with their brackets written as [lb]). Not an engine API.
    const std::string& bbcode_source() const { return source_; }
    const RichTextContent& content() const { return content_; }

    static void _bind_methods(ClassBuilder<RichTextLabel>& c);

  protected:
    void draw_internal() override;
    void size_changed_internal() override;
    void theme_changed_internal() override;

  private:
    void rebuild();
    void content_changed();
    RichTextFonts fonts() const;
    // The layout at `width`, kept until the content, the theme or the width change.
    const RichTextLayout& layout_at(float width) const;
    float inner_width() const;

    String text_;
    bool bbcode_enabled_ = false;
    bool fit_content_ = false;
    bool scroll_active_ = true;
    bool scroll_following_ = false;
    std::int64_t autowrap_mode_ = AUTOWRAP_WORD_SMART;
    RichTextContent content_;
    std::string source_;
    mutable RichTextLayout layout_;
    mutable float layout_width_ = 0.0f;
    mutable bool layout_valid_ = false;
};

}  // namespace engine
