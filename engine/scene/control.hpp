#pragma once

#include <cstdint>
#include <optional>

#include "engine/input/key.hpp"
#include "engine/object/ref.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/theme/theme_overrides.hpp"
#include "engine/variant/rect2.hpp"
#include "engine/variant/side.hpp"
#include "engine/variant/variant.hpp"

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

    virtual void _gui_input(const Ref<InputEvent>& /*event*/) {}

    // ---- GUI input: clipping, drag and drop ----
    // A clipping control is not hit outside its rectangle, nor are its
    // descendants.
    bool is_clipping_contents() const { return clip_contents_; }
    void set_clip_contents(bool clip) { clip_contents_ = clip; }

    // Drag and drop. A press followed by more than 10 pixels of motion with
    // the left button held asks the pressed control (then its parents while
    // they pass the mouse on) for drag data at the press position; nil starts
    // no drag. While dragging, the control under the mouse is asked whether
    // it takes the data, and the release drops it there when it does.
    virtual Variant _get_drag_data(Vector2 /*at_position*/) { return {}; }
    virtual bool _can_drop_data(Vector2 /*at_position*/, const Variant& /*data*/) const {
        return false;
    }
    virtual void _drop_data(Vector2 /*at_position*/, const Variant& /*data*/) {}
    // Shows `control` (not inside the tree) at the mouse while the drag
    // lasts and frees it when it ends; only while a drag starts or runs.
    void set_drag_preview(Control* control);
    // Starts a drag of `data` now, without the press and the motion.
    void force_drag(const Variant& data, Control* preview);
    // Whether the last drag ended with a drop.
    bool is_drag_successful() const;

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

    // ---- Geometry and layout ----
    // Each side has an anchor (a fraction of the parent rectangle) and an
    // offset in pixels: edge = anchor * parent extent + offset. The parent
    // rectangle is the parent control's size; the viewport's visible
    // rectangle when the control sits under a canvas layer, a viewport or a
    // plain node; empty under a Node2D and outside the tree, so anchors act
    // when the control enters the tree. The size then grows to the combined
    // minimum (the larger of custom_minimum_size and the class's own) in the
    // grow directions. Inside the tree positions and sizes are whole pixels.
    // Containers place their children themselves (see Container). Sides
    // are the engine's Side values.
    enum LayoutPreset {
        PRESET_TOP_LEFT = 0,
        PRESET_TOP_RIGHT = 1,
        PRESET_BOTTOM_LEFT = 2,
        PRESET_BOTTOM_RIGHT = 3,
        PRESET_CENTER_LEFT = 4,
        PRESET_CENTER_TOP = 5,
        PRESET_CENTER_RIGHT = 6,
        PRESET_CENTER_BOTTOM = 7,
        PRESET_CENTER = 8,
        PRESET_LEFT_WIDE = 9,
        PRESET_TOP_WIDE = 10,
        PRESET_RIGHT_WIDE = 11,
        PRESET_BOTTOM_WIDE = 12,
        PRESET_VCENTER_WIDE = 13,
        PRESET_HCENTER_WIDE = 14,
        PRESET_FULL_RECT = 15,
    };
    enum LayoutPresetMode {
        PRESET_MODE_MINSIZE = 0,
        PRESET_MODE_KEEP_WIDTH = 1,
        PRESET_MODE_KEEP_HEIGHT = 2,
        PRESET_MODE_KEEP_SIZE = 3,
    };
    enum GrowDirection { GROW_DIRECTION_BEGIN = 0, GROW_DIRECTION_END = 1, GROW_DIRECTION_BOTH = 2 };
    enum LayoutMode {
        LAYOUT_MODE_POSITION = 0,
        LAYOUT_MODE_ANCHORS = 1,
        LAYOUT_MODE_CONTAINER = 2,
        LAYOUT_MODE_UNCONTROLLED = 3,
    };
    // Size flags are bits: FILL takes the whole rectangle a container
    // offers, EXPAND asks for a share of the space left over.
    enum SizeFlags {
        SIZE_SHRINK_BEGIN = 0,
        SIZE_FILL = 1,
        SIZE_EXPAND = 2,
        SIZE_EXPAND_FILL = 3,
        SIZE_SHRINK_CENTER = 4,
        SIZE_SHRINK_END = 8,
    };
    // Sizes, minimums and offsets are kept within this many pixels.
    static constexpr float kMaxExtent = 16777216.0f;

    float get_anchor(std::int64_t side) const;
    // false recomputes the offset so the edge stays; true keeps the offset
    // and the edge moves. A pushed opposite anchor takes the same value.
    void set_anchor(std::int64_t side, float anchor, bool keep_offset = false,
                    bool push_opposite_anchor = true);
    float get_offset(std::int64_t side) const;
    void set_offset(std::int64_t side, float offset);
    void set_anchor_and_offset(std::int64_t side, float anchor, float offset,
                               bool push_opposite_anchor = false);
    // The preset's anchors, each through set_anchor(side, value, keep_offsets).
    void set_anchors_preset(LayoutPreset preset, bool keep_offsets = false);
    // Offsets that put the control where the preset says, at its minimum
    // size, its current size or a mix (resize_mode), `margin` from the edges.
    void set_offsets_preset(LayoutPreset preset, LayoutPresetMode resize_mode = PRESET_MODE_MINSIZE,
                            std::int64_t margin = 0);
    void set_anchors_and_offsets_preset(LayoutPreset preset,
                                        LayoutPresetMode resize_mode = PRESET_MODE_MINSIZE,
                                        std::int64_t margin = 0);
    // The last preset set (also through the anchors_preset property).
    std::int64_t get_anchors_preset() const { return anchors_preset_; }
    void set_anchors_preset_property(std::int64_t preset);
    std::int64_t get_layout_mode() const { return layout_mode_; }
    void set_layout_mode(std::int64_t mode);

    // Relative to the parent's top-left. Setting them recomputes the offsets
    // (keep_offsets false) or the anchors (true).
    Vector2 get_position() const { return position_; }
    void set_position(Vector2 position, bool keep_offsets = false);
    Vector2 get_size() const { return size_; }
    // Never below the combined minimum.
    void set_size(Vector2 size, bool keep_offsets = false);
    Vector2 get_global_position() const { return get_global_transform().origin; }
    void set_global_position(Vector2 position, bool keep_offsets = false);
    Vector2 get_begin() const { return {offsets_[SIDE_LEFT], offsets_[SIDE_TOP]}; }
    void set_begin(Vector2 point);
    Vector2 get_end() const { return {offsets_[SIDE_RIGHT], offsets_[SIDE_BOTTOM]}; }
    void set_end(Vector2 point);
    Rect2 get_rect() const { return Rect2(position_, size_); }
    // Position and size, with the offsets recomputed.
    void set_rect(const Rect2& rect);
    Rect2 get_global_rect() const;
    // The rectangle the anchors refer to (see above) and its size.
    Rect2 get_parent_anchorable_rect() const;
    Vector2 get_parent_area_size() const { return get_parent_anchorable_rect().size; }

    GrowDirection get_h_grow_direction() const { return h_grow_; }
    void set_h_grow_direction(GrowDirection direction);
    GrowDirection get_v_grow_direction() const { return v_grow_; }
    void set_v_grow_direction(GrowDirection direction);

    // The minimum the class itself needs; an extension class gives it by
    // overriding _get_minimum_size.
    virtual Vector2 get_minimum_size() const;
    virtual Vector2 _get_minimum_size() const { return {}; }
    Vector2 get_custom_minimum_size() const { return custom_minimum_size_; }
    void set_custom_minimum_size(Vector2 size);
    // The larger of the two, per axis, cached until update_minimum_size.
    Vector2 get_combined_minimum_size() const;
    // The class's minimum may have changed: the size grows to it, the
    // minimum_size_changed signal follows and a parent container re-sorts,
    // at the frame's layout pass.
    void update_minimum_size();

    std::int64_t get_h_size_flags() const { return h_size_flags_; }
    void set_h_size_flags(std::int64_t flags);
    std::int64_t get_v_size_flags() const { return v_size_flags_; }
    void set_v_size_flags(std::int64_t flags);
    // The share of an expanding child; 0 or less (or NaN) expands nothing.
    float get_stretch_ratio() const { return stretch_ratio_; }
    void set_stretch_ratio(float ratio);

    float get_rotation() const { return rotation_; }
    void set_rotation(float radians);
    float get_rotation_degrees() const;
    void set_rotation_degrees(float degrees);
    Vector2 get_scale() const { return scale_; }
    void set_scale(Vector2 scale);
    // Rotation and scale turn around this point of the rectangle.
    Vector2 get_pivot_offset() const { return pivot_offset_; }
    void set_pivot_offset(Vector2 pivot);
    Transform2D get_transform() const override;

    // Re-anchors every control of `viewport` whose parent rectangle is its
    // visible rectangle (the viewport calls it when its size changes).
    static void viewport_size_changed(Viewport& viewport);
    // Scene-file and by-name access to single sides.
    template <int S>
    float get_anchor_side() const { return anchors_[S]; }
    template <int S>
    void set_anchor_side(float anchor) { set_anchor(S, anchor); }
    template <int S>
    float get_offset_side() const { return offsets_[S]; }
    template <int S>
    void set_offset_side(float offset) { set_offset(S, offset); }

    static void _bind_methods(ClassBuilder<Control>& c);

  protected:
    // ---- Geometry and layout: hooks of the layout classes ----
    // Recomputes position and size from anchors, offsets and the minimum;
    // emits resized and queues a redraw when the size changed.
    void update_geometry();
    // Runs after the size changed (a container re-sorts its children).
    virtual void size_changed_internal() {}
    // Whether this control places its children itself, so their own anchors
    // must not follow its size.
    virtual bool lays_out_children() const { return false; }
    // Tells the parent container that this child's layout wishes changed.
    void notify_parent_container();
    void enter_tree_internal() override;

    // ---- theme ----
    // An override changed: redraws; classes whose size depends on the look
    // (fonts, margins) also update their minimum size.
    virtual void theme_changed_internal() {
        update_minimum_size();
        queue_redraw();
    }
    std::optional<bool> _set(const StringName& property, const Variant& value) override;
    bool _get(const StringName& property, Variant& value) const override;

    void exit_tree_internal() override;
    void visibility_changed_internal() override;

    // ---- GUI input: the engine classes' own handling ----
    // Runs after the gui_input signal and _gui_input, unless one of them
    // accepted the event (the buttons' and the line edit's behaviour lives
    // here, so an extension's _gui_input cannot lose it).
    virtual void gui_input_internal(const Ref<InputEvent>& /*event*/) {}
    // The pointer entered or left the control (before the signals).
    virtual void mouse_entered_internal() {}
    virtual void mouse_exited_internal() {}
    // The keyboard focus came or went (before the signals).
    virtual void focus_entered_internal() {}
    virtual void focus_exited_internal() {}

  private:
    friend class Viewport;

    // One GUI event for this control: the gui_input signal, _gui_input, then
    // the class's own handling, stopping once the event is accepted.
    void call_gui_input(const Ref<InputEvent>& event);

    bool clip_contents_ = false;

    // ---- Geometry and layout state ----
    friend class LayoutQueue;
    static void bind_layout_methods(ClassBuilder<Control>& c);
    // The layout pass's part: the minimum changed.
    void flush_minimum_size_change();

    float anchors_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float offsets_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 position_;
    Vector2 size_;
    Vector2 custom_minimum_size_;
    mutable Vector2 minimum_size_cache_;
    mutable bool minimum_size_valid_ = false;
    bool minimum_size_update_queued_ = false;
    // The minimum the last layout pass saw, to tell a real change.
    Vector2 last_minimum_size_{-1.0f, -1.0f};
    GrowDirection h_grow_ = GROW_DIRECTION_END;
    GrowDirection v_grow_ = GROW_DIRECTION_END;
    std::int64_t h_size_flags_ = SIZE_FILL;
    std::int64_t v_size_flags_ = SIZE_FILL;
    float stretch_ratio_ = 1.0f;
    float rotation_ = 0.0f;
    Vector2 scale_{1.0f, 1.0f};
    Vector2 pivot_offset_;
    std::int64_t anchors_preset_ = PRESET_TOP_LEFT;
    std::int64_t layout_mode_ = LAYOUT_MODE_POSITION;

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

// The focus mode and the mouse filter cross the engine boundary as ints.
template <>
struct VariantCaster<Control::FocusMode> : IntEnumCaster<Control::FocusMode> {};
template <>
struct VariantCaster<Control::MouseFilter> : IntEnumCaster<Control::MouseFilter> {};
// The layout enums too; the setters check their range.
template <>
struct VariantCaster<Control::LayoutPreset> : IntEnumCaster<Control::LayoutPreset> {};
template <>
struct VariantCaster<Control::LayoutPresetMode> : IntEnumCaster<Control::LayoutPresetMode> {};
template <>
struct VariantCaster<Control::GrowDirection> : IntEnumCaster<Control::GrowDirection> {};

}  // namespace engine
