#pragma once

#include <cstdint>

#include "engine/gui/container.hpp"
#include "engine/object/handle.hpp"

namespace engine {

class HScrollBar;
class VScrollBar;

// Shows a part of a larger child and scrolls it. On an axis whose scroll
// mode is not DISABLED the child keeps its minimum size (or the view's,
// when it expands and the view is larger) and moves by the scroll offset;
// on a disabled axis it takes the view's size. The view is clipped. The
// container keeps two internal scroll bars (HScrollBar, VScrollBar) that
// show and set the offsets: AUTO shows a bar when the child does not fit,
// SHOW_ALWAYS always, SHOW_NEVER never (the axis still scrolls), RESERVE
// keeps the bar's room even while it is hidden. The mouse wheel scrolls
// vertically (with Shift, or the horizontal wheel, horizontally) by an
// eighth of the view. The minimum takes the child's minimum only on
// disabled axes, plus the room of bars that are always there.
class ScrollContainer : public Container {
    VX_CLASS(ScrollContainer, Container)

  public:
    enum ScrollMode {
        SCROLL_MODE_DISABLED = 0,
        SCROLL_MODE_AUTO = 1,
        SCROLL_MODE_SHOW_ALWAYS = 2,
        SCROLL_MODE_SHOW_NEVER = 3,
        SCROLL_MODE_RESERVE = 4,
    };

    ScrollContainer();

    std::int64_t get_horizontal_scroll_mode() const { return horizontal_mode_; }
    void set_horizontal_scroll_mode(std::int64_t mode);
    std::int64_t get_vertical_scroll_mode() const { return vertical_mode_; }
    void set_vertical_scroll_mode(std::int64_t mode);
    // Pixels scrolled from the start, within 0 and the content's overhang.
    std::int64_t get_h_scroll() const { return h_scroll_; }
    void set_h_scroll(std::int64_t value);
    std::int64_t get_v_scroll() const { return v_scroll_; }
    void set_v_scroll(std::int64_t value);
    bool is_following_focus() const { return follow_focus_; }
    void set_follow_focus(bool follow) { follow_focus_ = follow; }
    std::int64_t get_deadzone() const { return deadzone_; }
    void set_deadzone(std::int64_t deadzone) { deadzone_ = deadzone; }
    HScrollBar* get_h_scroll_bar() const;
    VScrollBar* get_v_scroll_bar() const;
    // Scrolls so that `control`, a descendant, is in view.
    void ensure_control_visible(Control* control);

    Vector2 get_minimum_size() const override;

    // The scroll bars report a moved value here.
    void _scroll_bar_moved(double value);

    static void _bind_methods(ClassBuilder<ScrollContainer>& c);

  protected:
    void sort_children() override;
    void gui_input_internal(const Ref<InputEvent>& event) override;

  private:
    bool mode_valid(std::int64_t mode, const char* what) const;
    // Left, top, right and bottom margins of the panel style.
    Vector2 margin_begin() const;
    Vector2 margin_size() const;
    // Clamps the offsets to what the last sort found scrollable.
    void clamp_scroll();

    std::int64_t horizontal_mode_ = SCROLL_MODE_AUTO;
    std::int64_t vertical_mode_ = SCROLL_MODE_AUTO;
    std::int64_t h_scroll_ = 0;
    std::int64_t v_scroll_ = 0;
    // The largest offsets the last sort allowed; -1 before the first sort.
    std::int64_t h_max_ = -1;
    std::int64_t v_max_ = -1;
    bool follow_focus_ = false;
    std::int64_t deadzone_ = 0;
    bool updating_bars_ = false;
    Handle<HScrollBar> h_bar_;
    Handle<VScrollBar> v_bar_;
};

}  // namespace engine
