#pragma once

#include <cstdint>
#include <optional>

#include "engine/object/ref.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/theme/theme_overrides.hpp"
#include "engine/variant/rect2.hpp"

namespace engine {

class InputEvent;

// A user-interface element: a rectangle (position relative to its parent,
// and a size) that takes mouse input inside it and, when its focus mode
// allows, the keyboard focus. The viewport keeps at most one focused control;
// a control loses the focus when it leaves the tree or is hidden.
class Control : public CanvasItem {
    VX_CLASS(Control, CanvasItem)

  public:
    enum FocusMode { FOCUS_NONE = 0, FOCUS_CLICK = 1, FOCUS_ALL = 2 };
    enum MouseFilter { MOUSE_FILTER_STOP = 0, MOUSE_FILTER_PASS = 1, MOUSE_FILTER_IGNORE = 2 };

    Vector2 get_position() const { return position_; }
    void set_position(Vector2 position) { position_ = position; }
    Vector2 get_size() const { return size_; }
    // Negative sizes become 0.
    void set_size(Vector2 size);
    Vector2 get_global_position() const { return get_global_transform().origin; }
    Rect2 get_rect() const { return Rect2(position_, size_); }
    Rect2 get_global_rect() const { return Rect2(get_global_position(), size_); }

    FocusMode get_focus_mode() const { return focus_mode_; }
    // FOCUS_NONE on the focused control also takes its focus away.
    void set_focus_mode(FocusMode mode);
    // Needs the tree and a focus mode other than FOCUS_NONE (warns otherwise).
    void grab_focus();
    void release_focus();
    bool has_focus() const;

    MouseFilter get_mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(MouseFilter filter) { mouse_filter_ = filter; }
    // Marks the event being handled as consumed; called from _gui_input.
    void accept_event();

    Transform2D get_transform() const override { return Transform2D::from_translation(position_); }

    virtual void _gui_input(const Ref<InputEvent>& /*event*/) {}

    // ---- theme: the control's own overrides, then the default theme ----
    // Items are looked up under `theme_type`, or the control's class when it
    // is empty, and then their base classes; the overrides count only for
    // the control's own type. An unknown item gives the kind's fallback
    // (black, 0, the fallback font, size 16, an empty style, no icon). A null
    // font, style or icon removes the override; font sizes clamp to 1..1024.
    // The same overrides are the properties "theme_override_colors/<name>",
    // "theme_override_constants/", "_fonts/", "_font_sizes/", "_styles/" and
    // "_icons/": setting one adds it (nil removes it), reading one gives it
    // or nil.
    void add_theme_color_override(const StringName& name, Color color);
    void add_theme_constant_override(const StringName& name, std::int64_t constant);
    void add_theme_font_override(const StringName& name, const Ref<Font>& font);
    void add_theme_font_size_override(const StringName& name, std::int64_t font_size);
    void add_theme_stylebox_override(const StringName& name, const Ref<StyleBox>& stylebox);
    void add_theme_icon_override(const StringName& name, const Ref<Texture2D>& texture);
    void remove_theme_color_override(const StringName& name);
    void remove_theme_constant_override(const StringName& name);
    void remove_theme_font_override(const StringName& name);
    void remove_theme_font_size_override(const StringName& name);
    void remove_theme_stylebox_override(const StringName& name);
    void remove_theme_icon_override(const StringName& name);
    bool has_theme_color_override(const StringName& name) const;
    bool has_theme_constant_override(const StringName& name) const;
    bool has_theme_font_override(const StringName& name) const;
    bool has_theme_font_size_override(const StringName& name) const;
    bool has_theme_stylebox_override(const StringName& name) const;
    bool has_theme_icon_override(const StringName& name) const;
    Color get_theme_color(const StringName& name, const StringName& theme_type = {}) const;
    std::int64_t get_theme_constant(const StringName& name, const StringName& theme_type = {}) const;
    Ref<Font> get_theme_font(const StringName& name, const StringName& theme_type = {}) const;
    std::int64_t get_theme_font_size(const StringName& name, const StringName& theme_type = {}) const;
    Ref<StyleBox> get_theme_stylebox(const StringName& name, const StringName& theme_type = {}) const;
    Ref<Texture2D> get_theme_icon(const StringName& name, const StringName& theme_type = {}) const;
    bool has_theme_color(const StringName& name, const StringName& theme_type = {}) const;
    bool has_theme_constant(const StringName& name, const StringName& theme_type = {}) const;
    bool has_theme_font(const StringName& name, const StringName& theme_type = {}) const;
    bool has_theme_font_size(const StringName& name, const StringName& theme_type = {}) const;
    bool has_theme_stylebox(const StringName& name, const StringName& theme_type = {}) const;
    bool has_theme_icon(const StringName& name, const StringName& theme_type = {}) const;
    // The font and size used where nothing names one.
    Ref<Font> get_theme_default_font() const;
    std::int64_t get_theme_default_font_size() const;

    static void _bind_methods(ClassBuilder<Control>& c);

  protected:
    // ---- theme ----
    // An override changed: redraws; classes whose size depends on the look
    // (fonts, margins) also update their minimum size.
    virtual void theme_changed_internal() { queue_redraw(); }
    std::optional<bool> _set(const StringName& property, const Variant& value) override;
    bool _get(const StringName& property, Variant& value) const override;

    void exit_tree_internal() override;
    void visibility_changed_internal() override;

  private:
    Vector2 position_;
    Vector2 size_;
    FocusMode focus_mode_ = FOCUS_NONE;
    MouseFilter mouse_filter_ = MOUSE_FILTER_STOP;

    // ---- theme ----
    static void bind_theme_methods(ClassBuilder<Control>& c);
    // The item of `kind` for this control: its override (own type only),
    // else the default theme's along the type chain; nullptr when none.
    const Variant* find_theme_item(ThemeDataType kind, const StringName& name,
                                   const StringName& theme_type) const;
    void set_theme_override(ThemeDataType kind, const StringName& name, const Variant& value);
    ThemeOverrides theme_overrides_;
};

}  // namespace engine
