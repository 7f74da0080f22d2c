/*
 * Fills a Theme from constant tables and supplies the last-resort font, font size and style for
 * lookups that find nothing. build_default_theme walks each table once and stores every row under
 * its item name and control type. The finished theme and the empty fallback style are
 * function-local statics shared by their callers, while the fallback font and size are asked of
 * ThemeDB on each call.
 */
#include "engine/theme/default_theme.hpp"

#include <string_view>

#include "engine/theme/style_box_empty.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "engine/theme/theme_db.hpp"

namespace engine {

namespace {

// ---- the tables ------------------------------------------------------------

struct ColorItem {
    // The control class the item belongs to. The tables put it before the name, whereas the Theme
    // setters take the name first.
    std::string_view type;
    std::string_view name;
    Color value;
};

constexpr Color kText{0.875f, 0.875f, 0.875f, 1.0f};
constexpr Color kTextBright{0.95f, 0.95f, 0.95f, 1.0f};
// The same grey as kText at half alpha, so disabled and uneditable text fades towards whatever
// lies behind it.
constexpr Color kTextDim{0.875f, 0.875f, 0.875f, 0.5f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
// Zero alpha, for items that have an entry but should not show, such as shadows and table
// backgrounds.
constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};

// Each pair of type and name has one row. Label's shadow colour is clear, so its shadow stays
// invisible until a colour is set, even though kConstants gives it an offset of 1 and 1.
constexpr ColorItem kColors[] = {
    {"Label", "font_color", kWhite},
    {"Label", "font_shadow_color", kClear},
    {"Label", "font_outline_color", kBlack},
    {"Button", "font_color", kText},
    {"Button", "font_hover_color", kTextBright},
    {"Button", "font_pressed_color", kWhite},
    {"Button", "font_focus_color", kTextBright},
    {"Button", "font_hover_pressed_color", kWhite},
    {"Button", "font_disabled_color", kTextDim},
    {"Button", "font_outline_color", kBlack},
    {"Button", "icon_normal_color", kWhite},
    {"Button", "icon_disabled_color", {1.0f, 1.0f, 1.0f, 0.4f}},
    {"LineEdit", "font_color", kText},
    {"LineEdit", "font_uneditable_color", kTextDim},
    {"LineEdit", "font_placeholder_color", {0.875f, 0.875f, 0.875f, 0.6f}},
    {"LineEdit", "font_selected_color", kWhite},
    {"LineEdit", "font_outline_color", kBlack},
    {"LineEdit", "caret_color", kTextBright},
    {"LineEdit", "selection_color", {0.5f, 0.5f, 0.5f, 1.0f}},
    {"ProgressBar", "font_color", kTextBright},
    {"ProgressBar", "font_outline_color", kBlack},
    {"RichTextLabel", "default_color", kWhite},
    {"RichTextLabel", "font_shadow_color", kClear},
    {"RichTextLabel", "font_outline_color", kBlack},
    {"RichTextLabel", "table_odd_row_bg", kClear},
    {"RichTextLabel", "table_even_row_bg", kClear},
    {"RichTextLabel", "table_border", kClear},
};

// A whole-number item such as a separation or outline size, with the columns in the same order as
// ColorItem.
struct ConstantItem {
    std::string_view type;
    std::string_view name;
    std::int64_t value;
};

// Related classes have rows of their own: BoxContainer, HBoxContainer and VBoxContainer each list
// a separation, so a new default has to go into all three to keep them alike.
constexpr ConstantItem kConstants[] = {
    {"BoxContainer", "separation", 4},
    {"HBoxContainer", "separation", 4},
    {"VBoxContainer", "separation", 4},
    {"GridContainer", "h_separation", 4},
    {"GridContainer", "v_separation", 4},
    {"HFlowContainer", "h_separation", 4},
    {"HFlowContainer", "v_separation", 4},
    {"MarginContainer", "margin_left", 0},
    {"MarginContainer", "margin_top", 0},
    {"MarginContainer", "margin_right", 0},
    {"MarginContainer", "margin_bottom", 0},
    {"HSeparator", "separation", 4},
    {"VSeparator", "separation", 4},
    {"Label", "line_spacing", 3},
    {"Label", "outline_size", 0},
    {"Label", "shadow_offset_x", 1},
    {"Label", "shadow_offset_y", 1},
    {"Label", "shadow_outline_size", 1},
    {"Button", "h_separation", 4},
    {"Button", "outline_size", 0},
    {"Button", "icon_max_width", 0},
    {"LineEdit", "minimum_character_width", 4},
    {"LineEdit", "outline_size", 0},
    {"LineEdit", "caret_width", 1},
    {"ProgressBar", "outline_size", 0},
    {"RichTextLabel", "line_separation", 0},
    {"RichTextLabel", "table_h_separation", 3},
    {"RichTextLabel", "table_v_separation", 3},
    {"RichTextLabel", "outline_size", 0},
    {"RichTextLabel", "shadow_offset_x", 1},
    {"RichTextLabel", "shadow_offset_y", 1},
    {"RichTextLabel", "shadow_outline_size", 1},
};

// Every font size of the controls is the theme's default unless listed here.
constexpr std::int64_t kDefaultFontSize = 16;

// Flat styles: one row per style, margins apply to all four sides.
struct FlatStyleItem {
    std::string_view type;
    std::string_view name;
    Color bg;
    // The two focus rows are the ones that turn this off: they carry a border and no filled
    // centre.
    bool draw_center;
    Color border;
    // Would also serve as the content margin of a side left unset, but the rows below set all
    // their margins, so here it affects only the drawing.
    std::int64_t border_width;
    std::int64_t corner_radius;
    // Goes to the left and right sides, content_margin_v to the top and bottom. A value of 0 is a
    // set margin; only a negative one would fall back to the border width.
    float content_margin_h;
    float content_margin_v;
};

// Shared by the normal button and line edit, both panels and the progress bar background, so one
// edit changes them together.
constexpr Color kPanel{0.1f, 0.1f, 0.1f, 0.6f};
constexpr Color kFocusRing{1.0f, 1.0f, 1.0f, 0.75f};
constexpr Color kSeparatorLine{0.5f, 0.5f, 0.5f, 1.0f};

// States of one control repeat the same margins, so switching state keeps its minimum size: a
// Button style needs 8 + 8 = 16 across and 4 + 4 = 8 down, with or without the focus border of 2.
constexpr FlatStyleItem kFlatStyles[] = {
    // type, name, background, centre drawn, border colour, border width, corner radius,
    // content margin across, content margin down
    {"Button", "normal", kPanel, true, kClear, 0, 3, 8.0f, 4.0f},
    {"Button", "hover", {0.225f, 0.225f, 0.225f, 0.6f}, true, kClear, 0, 3, 8.0f, 4.0f},
    {"Button", "pressed", {0.0f, 0.0f, 0.0f, 0.6f}, true, kClear, 0, 3, 8.0f, 4.0f},
    {"Button", "hover_pressed", {0.0f, 0.0f, 0.0f, 0.6f}, true, kClear, 0, 3, 8.0f, 4.0f},
    {"Button", "disabled", {0.1f, 0.1f, 0.1f, 0.3f}, true, kClear, 0, 3, 8.0f, 4.0f},
    {"Button", "focus", kClear, false, kFocusRing, 2, 3, 8.0f, 4.0f},
    {"LineEdit", "normal", kPanel, true, kClear, 0, 3, 4.0f, 4.0f},
    {"LineEdit", "read_only", {0.1f, 0.1f, 0.1f, 0.3f}, true, kClear, 0, 3, 4.0f, 4.0f},
    {"LineEdit", "focus", kClear, false, kFocusRing, 2, 3, 4.0f, 4.0f},
    {"Panel", "panel", kPanel, true, kClear, 0, 0, 0.0f, 0.0f},
    {"PanelContainer", "panel", kPanel, true, kClear, 0, 0, 0.0f, 0.0f},
    {"ProgressBar", "background", kPanel, true, kClear, 0, 3, 0.0f, 0.0f},
    {"ProgressBar", "fill", {0.3f, 0.55f, 0.85f, 1.0f}, true, kClear, 0, 3, 0.0f, 0.0f},
    // A one-pixel line: the separators draw their style's minimum size across.
    {"HSeparator", "separator", kSeparatorLine, true, kClear, 0, 0, 0.5f, 0.5f},
    {"VSeparator", "separator", kSeparatorLine, true, kClear, 0, 0, 0.5f, 0.5f},
};

// Styles that draw nothing.
struct EmptyStyleItem {
    std::string_view type;
    std::string_view name;
};

// Their content margins stay unset and an empty style has no margin of its own, so these add 0 to
// the minimum size.
constexpr EmptyStyleItem kEmptyStyles[] = {
    {"Label", "normal"},
    {"RichTextLabel", "normal"},
    {"RichTextLabel", "focus"},
    {"ScrollContainer", "panel"},
    {"TextureButton", "focus"},
};

// ---- building --------------------------------------------------------------

Ref<Theme> build_default_theme() {
    Ref<Theme> theme = make_ref<Theme>();
    theme->set_default_font_size(kDefaultFontSize);
    // Name and type are both string views, so swapping the two arguments would still compile and
    // file the item under the wrong key.
    for (const ColorItem& item : kColors) theme->set_color(item.name, item.type, item.value);
    for (const ConstantItem& item : kConstants) theme->set_constant(item.name, item.type, item.value);
    for (const FlatStyleItem& item : kFlatStyles) {
        // A fresh object per row keeps the styles independent of one another.
        Ref<StyleBoxFlat> style = make_ref<StyleBoxFlat>();
        style->set_bg_color(item.bg);
        style->set_draw_center(item.draw_center);
        style->set_border_color(item.border);
        style->set_border_width_all(item.border_width);
        style->set_corner_radius_all(item.corner_radius);
        // The separator rows give 0.5 to each side, so their minimum size is 0.5 + 0.5 = 1 on both
        // axes.
        style->set_content_margin(SIDE_LEFT, item.content_margin_h);
        style->set_content_margin(SIDE_RIGHT, item.content_margin_h);
        style->set_content_margin(SIDE_TOP, item.content_margin_v);
        style->set_content_margin(SIDE_BOTTOM, item.content_margin_v);
        theme->set_stylebox(item.name, item.type, style);
    }
    for (const EmptyStyleItem& item : kEmptyStyles) {
        theme->set_stylebox(item.name, item.type, make_ref<StyleBoxEmpty>());
    }
    return theme;
}

}  // namespace

// The theme is built on the first call, and C++ runs a static local's initialiser once even if
// several threads arrive together. Callers share this one object, so a change made through it
// reaches all of them.
const Ref<Theme>& get_default_theme() {
    static const Ref<Theme> theme = build_default_theme();
    return theme;
}

// Nothing is cached here; ThemeDB is asked again on each call.
Ref<Font> theme_fallback_font() { return ThemeDB::get_singleton()->get_fallback_font(); }

// A ThemeDB size of 0 or less counts as unset and gives 16; a positive one still passes through
// clamp_font_size.
std::int64_t theme_fallback_font_size() {
    const std::int64_t size = ThemeDB::get_singleton()->get_fallback_font_size();
    return size > 0 ? clamp_font_size(size) : kDefaultFontSize;
}

// One shared style, returned by a reference that outlives the call. With no margins set on it,
// get_margin gives 0 on each side and the content rectangle equals the full one.
const Ref<StyleBox>& theme_fallback_stylebox() {
    static const Ref<StyleBox> style = make_ref<StyleBoxEmpty>();
    return style;
}

}  // namespace engine
