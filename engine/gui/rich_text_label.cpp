/*
 * Shows rich text by keeping three things in step: the parsed content, a BBCode source string that
 * grows with it, and a cached layout made from the content at one width. Setting text or switching
 * BBCode on or off rebuilds the content from text_, while the append methods add to what is there.
 * These changes end in content_changed(), which drops the layout. Measuring and drawing both go
 * through layout_at(), which lays the text out again only when it has to.
 */
#include "engine/gui/rich_text_label.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gui/text_line_paint.hpp"
#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/theme/style_box.hpp"
#include "engine/theme/theme.hpp"
#include "engine/theme/theme_db.hpp"

namespace engine {

namespace {

// Only "[" needs escaping, because the parser takes a "]" without an opening bracket as text:
// "a[b]" becomes "a[lb]b]", which reads back as "a[b]".
std::string escape_brackets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '[') {
            out += "[lb]";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Rebuilds even when the text is the same, which also drops whatever was appended since the last
// call.
void RichTextLabel::set_text(const String& text) {
    text_ = text;
    rebuild();
}

void RichTextLabel::set_use_bbcode(bool enable) {
    if (bbcode_enabled_ == enable) return;
    bbcode_enabled_ = enable;
    rebuild();
}

// Starts from text_ alone, so appended content and tags left open by it are gone afterwards.
void RichTextLabel::rebuild() {
    content_.clear();
    source_.clear();
    if (bbcode_enabled_) {
        content_.append_bbcode(text_);
        source_ = text_;
    } else {
        content_.append_plain(text_);
        source_ = escape_brackets(text_);
    }
    content_changed();
}

// The argument is read as BBCode whatever bbcode_enabled_ says. Tags left open here stay open, so
// append_text("[b]") followed by add_text("x") shows a bold x.
void RichTextLabel::append_text(const String& bbcode) {
    content_.append_bbcode(bbcode);
    source_ += bbcode;
    content_changed();
}

// The text takes the style of the open tags but its own brackets are not read, so it is escaped
// before it joins the BBCode source.
void RichTextLabel::add_text(const String& text) {
    content_.append_plain(text);
    source_ += escape_brackets(text);
    content_changed();
}

void RichTextLabel::newline() {
    content_.append_plain("\n");
    source_ += "\n";
    content_changed();
}

// Open tags are closed as well, so text added next starts in the default style. text_ itself is
// not touched.
void RichTextLabel::clear() {
    content_.clear();
    source_.clear();
    content_changed();
}

String RichTextLabel::get_parsed_text() const { return content_.parsed_text(); }

void RichTextLabel::set_fit_content(bool enable) {
    if (fit_content_ == enable) return;
    fit_content_ = enable;
    content_changed();
}

// A mode out of range is reported and the old one kept. A valid one changes where lines break, and
// with that the size, so the layout is dropped.
void RichTextLabel::set_autowrap_mode(std::int64_t mode) {
    if (mode < AUTOWRAP_OFF || mode > AUTOWRAP_WORD_SMART) {
        push_error("RichTextLabel::set_autowrap_mode: mode " + std::to_string(mode) + " is out of range");
        return;
    }
    autowrap_mode_ = mode;
    content_changed();
}

// Following only shifts the text while drawing, so the layout stays valid and a redraw is enough.
void RichTextLabel::set_scroll_following(bool follow) {
    if (scroll_following_ == follow) return;
    scroll_following_ = follow;
    queue_redraw();
}

// The layout is marked stale before the minimum size is renewed, because get_minimum_size measures
// through layout_at() and would otherwise get the old text's size. Without fit_content the minimum
// is just the margins, which content does not change.
void RichTextLabel::content_changed() {
    layout_valid_ = false;
    queue_redraw();
    if (fit_content_) update_minimum_size();
}

void RichTextLabel::theme_changed_internal() {
    Control::theme_changed_internal();
    content_changed();
}

// The layout need not be dropped here, since layout_at() compares widths itself. Without wrapping
// the text is laid out the same at any width, so the minimum size stays too.
void RichTextLabel::size_changed_internal() {
    // A wrapping text's height follows its width.
    if (fit_content_ && autowrap_mode_ != AUTOWRAP_OFF) update_minimum_size();
}

// Collects what the layout needs from the theme in one place, so the layout code works from plain
// values.
RichTextFonts RichTextLabel::fonts() const {
    RichTextFonts f;
    f.regular = get_theme_font("normal_font");
    f.font_size = clamp_font_size(get_theme_font_size("normal_font_size"));
    // An emphasis the theme does not name: the fallback family's own face
    // when the text is in the fallback font, else the regular font.
    const Ref<Font> fallback = ThemeDB::get_singleton()->get_fallback_font();
    // The validity check matters: without it, two null fonts would count as equal.
    const bool regular_is_fallback = f.regular.is_valid() && f.regular == fallback;
    auto emphasis = [&](const char* name, bool bold, bool italic) {
        if (has_theme_font(name)) return get_theme_font(name);
        return regular_is_fallback ? ThemeDB::get_singleton()->get_fallback_font_styled(bold, italic) : f.regular;
    };
    f.bold = emphasis("bold_font", true, false);
    f.italic = emphasis("italics_font", false, true);
    f.bold_italic = emphasis("bold_italics_font", true, true);
    f.default_color = get_theme_color("default_color");
    // Theme constants are limited to 1024 either way, so -5000 becomes -1024. A negative line
    // separation is kept, while the table separations are raised to at least 0.
    auto constant = [&](const char* name) {
        return static_cast<float>(std::clamp<std::int64_t>(get_theme_constant(name), -1024, 1024));
    };
    f.line_separation = constant("line_separation");
    f.table_h_separation = std::max(0.0f, constant("table_h_separation"));
    f.table_v_separation = std::max(0.0f, constant("table_v_separation"));
    f.autowrap_mode = autowrap_mode_;
    return f;
}

// This can be negative when the label is narrower than its margins; layout_at() deals with that.
float RichTextLabel::inner_width() const {
    const Ref<StyleBox> style = get_theme_stylebox("normal");
    return get_size().x - style->get_margin(SIDE_LEFT) - style->get_margin(SIDE_RIGHT);
}

// Holds one layout, for the last width asked. With wrapping off each width becomes -1, which
// stands for no limit, so resizing does not lay the text out again. The returned reference is to
// the cache itself, so a later call with another width, or after a change, replaces what it shows.
const RichTextLayout& RichTextLabel::layout_at(float width) const {
    // A width that is not finite must be replaced before the comparison below, as NaN differs even
    // from itself and would force a new layout on each call. With wrapping on, the -1 is then
    // raised to 1.
    if (autowrap_mode_ == AUTOWRAP_OFF || !std::isfinite(width)) width = -1.0f;
    // A wrapping text needs some width; a zero-wide label wraps at one pixel.
    if (autowrap_mode_ != AUTOWRAP_OFF) width = std::max(width, 1.0f);
    if (!layout_valid_ || layout_width_ != width) {
        layout_ = layout_rich_text(content_.root(), fonts(), width);
        layout_width_ = width;
        layout_valid_ = true;
    }
    return layout_;
}

// Rounded up so that a fraction of a pixel still gets room: 40.2 gives 41.
std::int64_t RichTextLabel::get_content_height() const {
    return static_cast<std::int64_t>(std::ceil(layout_at(inner_width()).size.y));
}

std::int64_t RichTextLabel::get_content_width() const {
    return static_cast<std::int64_t>(std::ceil(layout_at(inner_width()).size.x));
}

std::int64_t RichTextLabel::get_line_count() const { return layout_at(inner_width()).line_count; }

// With wrapping on, the text asks for no width of its own, so the label can still be made
// narrower, and the height is that of the text wrapped at the present width. With wrapping off,
// margins of 8 by 8 and a layout of 120.4 by 35.2 give 129 by 44.
Vector2 RichTextLabel::get_minimum_size() const {
    const Vector2 margins = get_theme_stylebox("normal")->get_minimum_size();
    if (!fit_content_) return margins;
    const RichTextLayout& l = layout_at(inner_width());
    const float width = autowrap_mode_ == AUTOWRAP_OFF ? std::ceil(l.size.x) : 0.0f;
    return {margins.x + width, margins.y + std::ceil(l.size.y)};
}

void RichTextLabel::draw_internal() {
    const Rect2 whole(Vector2(), get_size());
    const Ref<StyleBox> style = get_theme_stylebox("normal");
    style->draw(*this, whole);
    const Rect2 area = style->get_content_rect(whole);
    const RichTextLayout& l = layout_at(area.size.x);
    float scroll = 0.0f;
    // Shifts the text up by what does not fit, so its end shows: 300 pixels of text in an area 100
    // high scroll by 200.
    if (scroll_following_ && !fit_content_ && l.size.y > area.size.y) scroll = l.size.y - area.size.y;

    TextLineLook look;
    look.outline_size = get_theme_constant("outline_size");
    look.outline_color = get_theme_color("font_outline_color");
    const Color shadow = get_theme_color("font_shadow_color");
    const Vector2 shadow_offset(static_cast<float>(get_theme_constant("shadow_offset_x")),
                                static_cast<float>(get_theme_constant("shadow_offset_y")));
    for (const RichTextPlacedRun& run : l.runs) {
        // Measured from the top of the content area, not of the label; the area's position is
        // added only for drawing.
        const float top = run.baseline.y - run.ascent - scroll;
        // Lines outside the label are cut off whole.
        if (top < -0.5f || top + run.font->get_height(run.font_size) > area.size.y + 0.5f) {
            if (!fit_content_) continue;
        }
        const Vector2 at = area.position + Vector2(run.baseline.x, run.baseline.y - scroll);
        look.font = run.font;
        look.font_size = run.font_size;
        // The shadow is the same run without its outline, drawn first so that the run's own text
        // covers it. A fully transparent colour skips the extra drawing.
        if (shadow.a > 0.0f) {
            TextLineLook behind = look;
            behind.color = shadow;
            behind.outline_size = 0;
            draw_text_line(*this, behind, at + shadow_offset, run.text);
        }
        look.color = run.color;
        draw_text_line(*this, look, at, run.text);
        // A sixteenth of the font size, but at least one pixel: size 32 gives 2, size 7 gives 1.
        const float thickness = std::max(1.0f, std::round(static_cast<float>(run.font_size) / 16.0f));
        if (run.underline) {
            // Lines are placed from the baseline, with y growing downwards: the underline half the
            // descent below it, the strikethrough 0.3 of the ascent above it, so 6 pixels for an
            // ascent of 20.
            const float y = at.y + std::round(run.font->get_descent(run.font_size) / 2.0f);
            draw_line({at.x, y}, {at.x + run.width, y}, run.color, thickness);
        }
        if (run.strikethrough) {
            const float y = at.y - std::round(run.ascent * 0.3f);
            draw_line({at.x, y}, {at.x + run.width, y}, run.color, thickness);
        }
    }
}

// Properties refer to their getter and setter by the names bound just before, so a renamed method
// must be changed in both places.
void RichTextLabel::_bind_methods(ClassBuilder<RichTextLabel>& c) {
    c.doc("A label of styled text, with BBCode for colours, emphasis, sizes, alignment and tables.");
    c.method("get_text", &RichTextLabel::get_text);
    c.method("set_text", &RichTextLabel::set_text, {"text"});
    c.property("text", "get_text", "set_text").exported();
    c.method("is_using_bbcode", &RichTextLabel::is_using_bbcode);
    c.method("set_use_bbcode", &RichTextLabel::set_use_bbcode, {"enable"});
    c.property("bbcode_enabled", "is_using_bbcode", "set_use_bbcode").exported();
    // These four change the content and its BBCode source without touching text_.
    c.method("append_text", &RichTextLabel::append_text, {"bbcode"});
    c.method("add_text", &RichTextLabel::add_text, {"text"});
    c.method("newline", &RichTextLabel::newline);
    c.method("clear", &RichTextLabel::clear);
    c.method("get_parsed_text", &RichTextLabel::get_parsed_text);
    c.method("is_fit_content_enabled", &RichTextLabel::is_fit_content_enabled);
    c.method("set_fit_content", &RichTextLabel::set_fit_content, {"enabled"});
    c.property("fit_content", "is_fit_content_enabled", "set_fit_content").exported();
    c.method("is_scroll_active", &RichTextLabel::is_scroll_active);
    c.method("set_scroll_active", &RichTextLabel::set_scroll_active, {"active"});
    c.property("scroll_active", "is_scroll_active", "set_scroll_active").exported();
    c.method("get_autowrap_mode", &RichTextLabel::get_autowrap_mode);
    c.method("set_autowrap_mode", &RichTextLabel::set_autowrap_mode, {"autowrap_mode"});
    c.property("autowrap_mode", "get_autowrap_mode", "set_autowrap_mode").exported();
    c.method("is_scroll_following", &RichTextLabel::is_scroll_following);
    c.method("set_scroll_following", &RichTextLabel::set_scroll_following, {"follow"});
    c.property("scroll_following", "is_scroll_following", "set_scroll_following").exported();
    // These three lay the text out on demand when the cache is stale, so they answer for the
    // current content and width without waiting for a draw.
    c.method("get_content_height", &RichTextLabel::get_content_height);
    c.method("get_content_width", &RichTextLabel::get_content_width);
    c.method("get_line_count", &RichTextLabel::get_line_count);
}

}  // namespace engine
