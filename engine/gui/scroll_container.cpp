/*
 * Shows children through a view that may be smaller than they are, by placing them at a negative
 * offset and clipping. The offsets h_scroll_ and v_scroll_ are the truth, and the two bars only
 * mirror them. Wheel input, bar movement and ensure_control_visible all go through set_h_scroll
 * and set_v_scroll, which clamp the offset and queue a sort. sort_children then decides which bars
 * show, works out the new limits, places the children and updates the bars, with updating_bars_
 * set so that the bars do not write back.
 */
#include "engine/gui/scroll_container.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/gui/h_scroll_bar.hpp"
#include "engine/gui/v_scroll_bar.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/theme/style_box.hpp"
#include "engine/variant/callable.hpp"

namespace engine {

namespace {

// Rounds and limits before the cast, so a huge value cannot overflow the integer: 12.6 gives 13,
// -4 gives 0, and NaN or infinity gives 0.
std::int64_t whole_pixels(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int64_t>(
        std::clamp(std::round(value), 0.0, static_cast<double>(Control::kMaxExtent)));
}

bool shows_always(std::int64_t mode) {
    return mode == ScrollContainer::SCROLL_MODE_SHOW_ALWAYS;
}

// Modes whose bar takes its room even while it is hidden, so the view does not change size when
// the bar appears.
bool reserves(std::int64_t mode) {
    return mode == ScrollContainer::SCROLL_MODE_SHOW_ALWAYS ||
           mode == ScrollContainer::SCROLL_MODE_RESERVE;
}

// A mode neither here nor in shows_always keeps its bar hidden, yet the axis still scrolls unless
// it is disabled.
bool shows_when_needed(std::int64_t mode) {
    return mode == ScrollContainer::SCROLL_MODE_AUTO || mode == ScrollContainer::SCROLL_MODE_RESERVE;
}

}  // namespace

ScrollContainer::ScrollContainer() {
    // Children are placed partly outside the container when scrolled, so they must be clipped.
    set_clip_contents(true);
    auto* h_bar = make_object<HScrollBar>();
    h_bar->set_name("_h_scroll");
    // Both bars start hidden; sort_children shows them once it knows the content's size.
    h_bar->hide();
    auto* v_bar = make_object<VScrollBar>();
    v_bar->set_name("_v_scroll");
    v_bar->hide();
    add_child(h_bar, false, INTERNAL_MODE_BACK);
    add_child(v_bar, false, INTERNAL_MODE_BACK);
    // The bars are held through handles, so later uses test the pointer for null first.
    h_bar_ = Handle<HScrollBar>(h_bar);
    v_bar_ = Handle<VScrollBar>(v_bar);
    // Connected by name, so the string must match the method registered in _bind_methods. Both
    // bars share the one handler.
    h_bar->connect("value_changed", Callable(this, "_scroll_bar_moved"));
    v_bar->connect("value_changed", Callable(this, "_scroll_bar_moved"));
}

HScrollBar* ScrollContainer::get_h_scroll_bar() const {
    return h_bar_.get();
}

VScrollBar* ScrollContainer::get_v_scroll_bar() const {
    return v_bar_.get();
}

bool ScrollContainer::mode_valid(std::int64_t mode, const char* what) const {
    // The range test relies on the mode constants being consecutive, from disabled to reserve.
    if (mode >= SCROLL_MODE_DISABLED && mode <= SCROLL_MODE_RESERVE) return true;
    push_error(std::string("ScrollContainer: ") + what + " " + std::to_string(mode) +
               " is not a scroll mode (0 to 4)");
    return false;
}

void ScrollContainer::set_horizontal_scroll_mode(std::int64_t mode) {
    if (!mode_valid(mode, "horizontal_scroll_mode") || mode == horizontal_mode_) return;
    horizontal_mode_ = mode;
    // A mode changes the minimum size as well as the arrangement: a disabled axis takes over the
    // children's minimum, and a reserved bar adds its thickness.
    update_minimum_size();
    queue_sort();
}

void ScrollContainer::set_vertical_scroll_mode(std::int64_t mode) {
    if (!mode_valid(mode, "vertical_scroll_mode") || mode == vertical_mode_) return;
    vertical_mode_ = mode;
    update_minimum_size();
    queue_sort();
}

void ScrollContainer::clamp_scroll() {
    // A negative limit leaves the offset without an upper bound. sort_children stores limits of 0
    // or more, so an offset accepted earlier is clamped there.
    if (h_max_ >= 0) h_scroll_ = std::clamp<std::int64_t>(h_scroll_, 0, h_max_);
    if (v_max_ >= 0) v_scroll_ = std::clamp<std::int64_t>(v_scroll_, 0, v_max_);
}

void ScrollContainer::set_h_scroll(std::int64_t value) {
    const std::int64_t before = h_scroll_;
    h_scroll_ = std::max<std::int64_t>(value, 0);
    clamp_scroll();
    // Only a real change queues a sort. With a limit of 200, asking for 250 while already at 200
    // does nothing.
    if (h_scroll_ != before) queue_sort();
}

void ScrollContainer::set_v_scroll(std::int64_t value) {
    const std::int64_t before = v_scroll_;
    v_scroll_ = std::max<std::int64_t>(value, 0);
    clamp_scroll();
    if (v_scroll_ != before) queue_sort();
}

void ScrollContainer::_scroll_bar_moved(double) {
    // sort_children changes the bars' bounds and values one by one; without this check,
    // half-updated values would come back as new offsets.
    if (updating_bars_) return;
    // The signal's argument does not tell which bar moved, so both are read.
    if (const HScrollBar* bar = h_bar_.get()) set_h_scroll(whole_pixels(bar->get_value()));
    if (const VScrollBar* bar = v_bar_.get()) set_v_scroll(whole_pixels(bar->get_value()));
}

Vector2 ScrollContainer::margin_begin() const {
    const Ref<StyleBox> style = get_theme_stylebox("panel");
    if (style.is_null()) return {};
    // Rounded so that the children's area begins on a whole pixel.
    return Vector2(std::round(style->get_margin(SIDE_LEFT)), std::round(style->get_margin(SIDE_TOP)));
}

Vector2 ScrollContainer::margin_size() const {
    const Ref<StyleBox> style = get_theme_stylebox("panel");
    if (style.is_null()) return {};
    // The style's minimum size serves as the sum of its margins on opposite sides.
    const Vector2 total = style->get_minimum_size();
    return Vector2(std::round(total.x), std::round(total.y));
}

Vector2 ScrollContainer::get_minimum_size() const {
    Vector2 minimum;
    for (const Control* child : get_sortable_children()) {
        const Vector2 child_min = child->get_combined_minimum_size();
        // Only an axis that cannot scroll must fit its children; a scrolling axis may be smaller
        // than its content.
        if (horizontal_mode_ == SCROLL_MODE_DISABLED) minimum.x = std::max(minimum.x, child_min.x);
        if (vertical_mode_ == SCROLL_MODE_DISABLED) minimum.y = std::max(minimum.y, child_min.y);
    }
    // The axes cross here: the vertical bar stands beside the content and costs width, the
    // horizontal one costs height.
    if (reserves(vertical_mode_)) minimum.x += ScrollBar::kThickness;
    if (reserves(horizontal_mode_)) minimum.y += ScrollBar::kThickness;
    minimum += margin_size();
    return Vector2(std::min(minimum.x, kMaxExtent), std::min(minimum.y, kMaxExtent));
}

void ScrollContainer::sort_children() {
    const Vector2 begin = margin_begin();
    const Vector2 inner(std::max(get_size().x - margin_size().x, 0.0f),
                        std::max(get_size().y - margin_size().y, 0.0f));
    const std::vector<Control*> children = get_sortable_children();
    Vector2 content_min;
    for (const Control* child : children) {
        // Children all share the same position instead of being stacked, so the content is as
        // large as the largest child on each axis, not their sum.
        const Vector2 m = child->get_combined_minimum_size();
        content_min = Vector2(std::max(content_min.x, std::ceil(m.x)),
                              std::max(content_min.y, std::ceil(m.y)));
    }
    const bool h_scrolls = horizontal_mode_ != SCROLL_MODE_DISABLED;
    const bool v_scrolls = vertical_mode_ != SCROLL_MODE_DISABLED;
    const float bar = ScrollBar::kThickness;

    // Which bars show and which take room: a bar that appears narrows the
    // other axis, which may make the other bar needed too.
    bool v_shown = shows_always(vertical_mode_) ||
                   (shows_when_needed(vertical_mode_) && content_min.y > inner.y);
    bool v_room = reserves(vertical_mode_) || v_shown;
    // With an inner area of 100 by 100, bars of 8 and content of 95 by 120, the vertical bar
    // leaves a width of 92. The content's 95 no longer fits, so an automatic horizontal bar shows
    // too.
    float view_w = std::max(inner.x - (v_room ? bar : 0.0f), 0.0f);
    const bool h_shown = shows_always(horizontal_mode_) ||
                         (shows_when_needed(horizontal_mode_) && content_min.x > view_w);
    const bool h_room = reserves(horizontal_mode_) || h_shown;
    const float view_h = std::max(inner.y - (h_room ? bar : 0.0f), 0.0f);
    // The vertical bar is checked again once the horizontal one has taken height. Content of 120
    // by 95 in 100 by 100 first fits vertically, but the view is then only 92 high, so the
    // vertical bar appears as well.
    if (!v_shown && shows_when_needed(vertical_mode_) && content_min.y > view_h) {
        v_shown = true;
        v_room = true;
        view_w = std::max(inner.x - bar, 0.0f);
    }

    // Starting from the view's size keeps the limits below from going negative.
    Vector2 content(view_w, view_h);
    for (Control* child : children) {
        const Vector2 m = child->get_combined_minimum_size();
        Vector2 extent(view_w, view_h);
        // On a scrolling axis a child gets its minimum size, stretched to the view if it has the
        // expand flag. On a disabled axis it gets exactly the view's size.
        if (h_scrolls) {
            extent.x = std::ceil(m.x);
            if (child->get_h_size_flags() & SIZE_EXPAND) extent.x = std::max(extent.x, view_w);
        }
        if (v_scrolls) {
            extent.y = std::ceil(m.y);
            if (child->get_v_size_flags() & SIZE_EXPAND) extent.y = std::max(extent.y, view_h);
        }
        content = Vector2(std::max(content.x, extent.x), std::max(content.y, extent.y));
    }
    // The limit is the part of the content beyond the view: 300 of content in a view of 92 can
    // scroll by 208.
    h_max_ = h_scrolls ? whole_pixels(content.x - view_w) : 0;
    v_max_ = v_scrolls ? whole_pixels(content.y - view_h) : 0;
    // Must come before the placing below: when the content has shrunk, the offset is pulled back
    // first.
    clamp_scroll();

    // The extents must follow the same rules as in the loop above, or the limits would not match
    // the placed sizes.
    for (Control* child : children) {
        const Vector2 m = child->get_combined_minimum_size();
        Vector2 extent(view_w, view_h);
        if (h_scrolls) {
            extent.x = std::ceil(m.x);
            if (child->get_h_size_flags() & SIZE_EXPAND) extent.x = std::max(extent.x, view_w);
        }
        if (v_scrolls) {
            extent.y = std::ceil(m.y);
            if (child->get_v_size_flags() & SIZE_EXPAND) extent.y = std::max(extent.y, view_h);
        }
        // With a top margin of 4 and an offset of 50, children start at y = -46.
        const Vector2 at = begin - Vector2(static_cast<float>(h_scroll_), static_cast<float>(v_scroll_));
        fit_child_in_rect(child, Rect2(at, extent));
    }

    // The bars mirror the offsets without calling back.
    updating_bars_ = true;
    if (HScrollBar* h = h_bar_.get()) {
        // Maximum and page go in before the value, so the value is set against the new bounds.
        h->set_max(content.x);
        h->set_page(view_w);
        h->set_value(static_cast<double>(h_scroll_));
        h->set_visible(h_shown);
        // The bar lies just below the view and is only as wide as it, which leaves the corner free
        // when both bars show.
        h->set_rect(Rect2(begin.x, begin.y + view_h, view_w, bar));
    }
    if (VScrollBar* v = v_bar_.get()) {
        v->set_max(content.y);
        v->set_page(view_h);
        v->set_value(static_cast<double>(v_scroll_));
        v->set_visible(v_shown);
        v->set_rect(Rect2(begin.x + view_w, begin.y, bar, view_h));
    }
    updating_bars_ = false;
}

void ScrollContainer::gui_input_internal(const Ref<InputEvent>& event) {
    const auto* button = cast_to<InputEventMouseButton>(event.ptr());
    // Wheel steps count on the press; the matching release is ignored.
    if (!button || !button->is_pressed()) return;
    const MouseButton index = button->get_button_index();
    const bool wheel_vertical = index == MOUSE_BUTTON_WHEEL_UP || index == MOUSE_BUTTON_WHEEL_DOWN;
    const bool wheel_horizontal =
        index == MOUSE_BUTTON_WHEEL_LEFT || index == MOUSE_BUTTON_WHEEL_RIGHT;
    if (!wheel_vertical && !wheel_horizontal) return;
    const bool towards_start = index == MOUSE_BUTTON_WHEEL_UP || index == MOUSE_BUTTON_WHEEL_LEFT;
    // Shift turns the vertical wheel sideways. If horizontal scrolling is disabled, such a step
    // does nothing and does not fall back to vertical.
    const bool horizontal = wheel_horizontal || button->is_shift_pressed();
    const std::int64_t before_h = h_scroll_;
    const std::int64_t before_v = v_scroll_;
    if (horizontal && horizontal_mode_ != SCROLL_MODE_DISABLED) {
        const HScrollBar* bar = h_bar_.get();
        // One step is an eighth of the visible page: 50 for a page of 400. The lower bound of 1
        // keeps tiny views scrollable, as a page of 3 would round to 0.
        const auto step = static_cast<std::int64_t>(
            std::max(1.0, std::round((bar ? bar->get_page() : get_size().x) / 8.0)));
        set_h_scroll(h_scroll_ + (towards_start ? -step : step));
    } else if (!horizontal && vertical_mode_ != SCROLL_MODE_DISABLED) {
        const VScrollBar* bar = v_bar_.get();
        const auto step = static_cast<std::int64_t>(
            std::max(1.0, std::round((bar ? bar->get_page() : get_size().y) / 8.0)));
        set_v_scroll(v_scroll_ + (towards_start ? -step : step));
    }
    // The event is accepted only if an offset changed, so a wheel step at the end of the range
    // stays unhandled here.
    if (h_scroll_ != before_h || v_scroll_ != before_v) accept_event();
}

void ScrollContainer::ensure_control_visible(Control* control) {
    if (!control || !is_ancestor_of(control)) {
        push_error("ScrollContainer::ensure_control_visible: the control is not inside '" +
                   get_name().str() + "'");
        return;
    }
    // Both rectangles are global, so the control may be nested at any depth below the container.
    const Rect2 target = control->get_global_rect();
    const Rect2 view = get_global_rect();
    const float view_w = std::max(view.size.x - margin_size().x, 0.0f);
    const float view_h = std::max(view.size.y - margin_size().y, 0.0f);
    const Vector2 begin = view.position + margin_begin();
    float dx = 0.0f;
    float dy = 0.0f;
    // A control before the view is aligned with its start. Past the far edge, the smaller shift
    // wins: in a view from 10 to 110, a control from 90 to 130 moves by 20. One from 30 to 230
    // also moves by 20, which shows its start, not its end.
    if (target.position.x < begin.x) dx = target.position.x - begin.x;
    else if (target.get_end().x > begin.x + view_w) dx = std::min(target.get_end().x - begin.x - view_w, target.position.x - begin.x);
    if (target.position.y < begin.y) dy = target.position.y - begin.y;
    else if (target.get_end().y > begin.y + view_h) dy = std::min(target.get_end().y - begin.y - view_h, target.position.y - begin.y);
    // The setters clamp the result, so a shift beyond the content stops at the limit.
    set_h_scroll(h_scroll_ + static_cast<std::int64_t>(std::round(dx)));
    set_v_scroll(v_scroll_ + static_cast<std::int64_t>(std::round(dy)));
}

void ScrollContainer::_bind_methods(ClassBuilder<ScrollContainer>& c) {
    c.doc("Shows a part of a larger child, clipped, and scrolls it with bars and the mouse wheel.");
    c.method("get_horizontal_scroll_mode", &ScrollContainer::get_horizontal_scroll_mode);
    c.method("set_horizontal_scroll_mode", &ScrollContainer::set_horizontal_scroll_mode, {"enable"});
    c.property("horizontal_scroll_mode", "get_horizontal_scroll_mode", "set_horizontal_scroll_mode");
    c.method("get_vertical_scroll_mode", &ScrollContainer::get_vertical_scroll_mode);
    c.method("set_vertical_scroll_mode", &ScrollContainer::set_vertical_scroll_mode, {"enable"});
    c.property("vertical_scroll_mode", "get_vertical_scroll_mode", "set_vertical_scroll_mode");
    c.method("get_h_scroll", &ScrollContainer::get_h_scroll);
    c.method("set_h_scroll", &ScrollContainer::set_h_scroll, {"value"});
    // The property is named scroll_horizontal although its accessors say h_scroll; scripts and
    // saved data depend on these strings.
    c.property("scroll_horizontal", "get_h_scroll", "set_h_scroll");
    c.method("get_v_scroll", &ScrollContainer::get_v_scroll);
    c.method("set_v_scroll", &ScrollContainer::set_v_scroll, {"value"});
    c.property("scroll_vertical", "get_v_scroll", "set_v_scroll");
    c.method("is_following_focus", &ScrollContainer::is_following_focus);
    c.method("set_follow_focus", &ScrollContainer::set_follow_focus, {"enabled"});
    c.property("follow_focus", "is_following_focus", "set_follow_focus");
    c.method("get_deadzone", &ScrollContainer::get_deadzone);
    c.method("set_deadzone", &ScrollContainer::set_deadzone, {"deadzone"});
    c.property("scroll_deadzone", "get_deadzone", "set_deadzone");
    c.method("get_h_scroll_bar", &ScrollContainer::get_h_scroll_bar);
    c.method("get_v_scroll_bar", &ScrollContainer::get_v_scroll_bar);
    c.method("ensure_control_visible", &ScrollContainer::ensure_control_visible, {"control"});
    // Registered so that the Callables made in the constructor can find the handler by name.
    c.method("_scroll_bar_moved", &ScrollContainer::_scroll_bar_moved, {"value"});
}

}  // namespace engine
