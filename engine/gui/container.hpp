#pragma once

#include <array>

#include <cstdint>
#include <vector>

#include "engine/scene/control.hpp"

namespace engine {

// The base of the controls that place their children: it re-sorts them when
// a child is added, removed, moved, shown or hidden, changes its minimum
// size or size flags, and when the container itself is resized or its theme
// changes. Sorts are queued and run at the frame's layout pass (see
// LayoutQueue): the pre_sort_children signal, the class's own placement,
// then the sort_children signal, where an extension class derived from
// Container places its children with fit_child_in_rect. Only visible,
// non-internal Control children take part; containers pass the mouse on by
// default.
class Container : public Control {
    VX_CLASS(Container, Control)

  public:
    static constexpr std::int64_t NOTIFICATION_PRE_SORT_CHILDREN = 50;
    static constexpr std::int64_t NOTIFICATION_SORT_CHILDREN = 51;

    Container();

    // Asks for a sort at the frame's layout pass (once, however often asked).
    void queue_sort();
    bool is_sort_queued() const { return sort_queued_; }
    // Places `child` in `rect` by its size flags: FILL takes the rectangle's
    // extent, otherwise the child keeps its minimum at the begin, the centre
    // or the end. The child's anchors are reset, rotation and scale undone.
    void fit_child_in_rect(Control* child, const Rect2& rect);

    static void _bind_methods(ClassBuilder<Container>& c);

  protected:
    // The class's own placement of its children.
    virtual void sort_children() {}
    // The visible Control children in order, internal ones left out.
    std::vector<Control*> get_sortable_children() const;
    // A theme constant of the container's class (separation, margins), never
    // below 0 and kept within the pixel range.
    float get_layout_constant(const StringName& name) const;
    // The largest combined minimum of the sortable children plus the four
    // margins (indexed by side), kept within the pixel range: the minimum
    // of a container that places every child in one inner rectangle.
    Vector2 largest_child_minimum_plus(const std::array<float, 4>& margins) const;

    bool lays_out_children() const override { return true; }
    void size_changed_internal() override { queue_sort(); }
    void theme_changed_internal() override;
    void add_child_notify(Node* child) override;
    void remove_child_notify(Node* child) override;
    void move_child_notify(Node* child) override;
    void enter_tree_internal() override;

  private:
    friend class LayoutQueue;
    // The sort the layout pass runs.
    void run_sort();
    // A child changed the container's layout: new minimum, new sort.
    void child_layout_changed(Node* child);

    bool sort_queued_ = false;
};

}  // namespace engine
