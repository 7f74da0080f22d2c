// Container layouts: boxes (ratios, shares below a minimum, alignment,
// hidden children, whole pixels), grids, margins, panels, centring and
// scrolling; when sorts run; internal children; hostile values and big or
// deep trees.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/center_container.hpp"
#include "engine/gui/grid_container.hpp"
#include "engine/gui/h_box_container.hpp"
#include "engine/gui/h_scroll_bar.hpp"
#include "engine/gui/h_separator.hpp"
#include "engine/gui/margin_container.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/gui/v_scroll_bar.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/theme/style_box_empty.hpp"
#include "tests/engine/gui/layout_support.hpp"

namespace enginetest {
namespace {

using engine::BoxContainer;
using engine::Control;
using engine::HBoxContainer;
using engine::Rect2;
using engine::Vector2;
using engine::VBoxContainer;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Builds small control trees under the fixture's root, steps a frame and compares the resulting
// rectangles with numbers worked out by hand. The leaves are mostly SizedProbe controls, so a test
// picks the minimum size that the container has to respect. Sorting happens in the layout pass
// inside frame(), so rectangles are read only after that call; a change made after a frame needs
// another frame before it shows. Several expected numbers include a default separation of 4 and a
// scroll bar width of 8, which the tests rely on without setting them.
class LayoutPassTest : public LayoutTest {};

// One child of a box: its own minimum, size flags and stretch ratio.
struct BoxChild {
    // The minimum width only; the test gives each child a fixed minimum height of 5.
    float minimum = 0.0f;
    // Without the expand flag a child stays at its minimum width and takes no share of the spare
    // room.
    std::int64_t flags = Control::SIZE_FILL;
    // Has an effect only together with the expand flag, and only when it is above 0.
    float ratio = 1.0f;
};

// One row of the table. `expected` must hold an entry for each child in the same order, because
// the checking loop indexes it by the child's number and a shorter list would be read past its
// end.
struct BoxCase {
    std::string name;
    // The whole width of the box, separations included: 304 with one separation of 4 leaves 300 to
    // share.
    float width;
    std::int64_t separation;
    std::int64_t alignment;
    std::vector<BoxChild> children;
    // Expected x and width of each child.
    std::vector<std::pair<float, float>> expected;
};

// Runs one table of cases through the same steps, so a new rule needs only a new row. The rows
// share a fixed height of 30, which every child fills although its minimum height is 5.
TEST_F(LayoutPassTest, HorizontalBoxSharesSpaceByRatioAndMinimum) {
    const auto expand = [](float minimum, float ratio = 1.0f) {
        return BoxChild{minimum, Control::SIZE_EXPAND_FILL, ratio};
    };
    // Keeps the default fill flag, so it acts as the child that does not expand.
    const BoxChild fixed20{20.0f};
    // Shares are counted after the separations. In the second row 308 - 8 leaves 300, or 100 each;
    // the third child needs 150, so the other two split the remaining 150 into 75 each. Fractions
    // carry over to the next edge: with odd ratios 99 pixels split into 24.75, 7.425 and 66.825,
    // the edges fall at 24, 32 and 99, and the widths become 24, 8 and 67. Centring two children
    // of 20 leaves 200 - 44 = 156, so they start at 78.
    const std::vector<BoxCase> cases = {
        {"ratios 1:2", 304, 4, 0, {expand(0), expand(0, 2)}, {{0, 100}, {104, 200}}},
        {"a share below its minimum keeps the minimum; the rest is shared again", 308, 4, 0,
         {expand(0), expand(0), expand(150)}, {{0, 75}, {79, 75}, {158, 150}}},
        {"whole pixels that add up to the edge", 100, 0, 0, {expand(0), expand(0), expand(0)},
         {{0, 33}, {33, 33}, {66, 34}}},
        {"odd ratios end at the edge", 101, 1, 0,
         {expand(3, 1.0f), expand(0, 0.3f), expand(0, 2.7f)}, {{0, 24}, {25, 8}, {34, 67}}},
        {"fixed children keep their minimum beside an expanding one", 200, 4, 0,
         {fixed20, expand(10), fixed20}, {{0, 20}, {24, 152}, {180, 20}}},
        {"alignment begin when none expands", 200, 4, BoxContainer::ALIGNMENT_BEGIN,
         {fixed20, fixed20}, {{0, 20}, {24, 20}}},
        {"alignment centre", 200, 4, BoxContainer::ALIGNMENT_CENTER, {fixed20, fixed20},
         {{78, 20}, {102, 20}}},
        {"alignment end", 200, 4, BoxContainer::ALIGNMENT_END, {fixed20, fixed20},
         {{156, 20}, {180, 20}}},
        {"alignment is ignored once a child expands", 200, 4, BoxContainer::ALIGNMENT_END,
         {fixed20, expand(0)}, {{0, 20}, {24, 176}}},
        {"ratios of 0 or less expand nothing", 200, 4, BoxContainer::ALIGNMENT_BEGIN,
         {expand(20, 0.0f), expand(20, -3.0f)}, {{0, 20}, {24, 20}}},
        {"too narrow: every child keeps its minimum", 50, 4, 0, {expand(30), expand(30)},
         {{0, 30}, {34, 30}}},
    };
    for (const BoxCase& c : cases) {
        // Puts the row's name into the message of a failed check, which would otherwise not tell
        // which case broke.
        SCOPED_TRACE(c.name);
        auto* box = add<HBoxContainer>(root(), "Box");
        box->add_theme_constant_override("separation", c.separation);
        box->set_alignment(c.alignment);
        std::vector<Control*> children;
        for (std::size_t i = 0; i < c.children.size(); ++i) {
            auto* child =
                add_sized(box, "C" + std::to_string(i), Vector2(c.children[i].minimum, 5));
            child->set_h_size_flags(c.children[i].flags);
            child->set_stretch_ratio(c.children[i].ratio);
            children.push_back(child);
        }
        // The size is set after the children are in. In the last row it is less than the 30 + 4 +
        // 30 = 64 that the children need, and they still keep 30 each.
        box->set_size(Vector2(c.width, 30));
        frame();
        for (std::size_t i = 0; i < children.size(); ++i) {
            expect_rect(children[i], Rect2(c.expected[i].first, 0, c.expected[i].second, 30),
                        "child " + std::to_string(i));
        }
        // Each row builds its own box, so the old one is removed before the next begins.
        box->free();
    }
}

// The column is never given a size, so it takes its combined minimum, and its rectangle follows
// when a child is hidden or shown.
TEST_F(LayoutPassTest, VerticalBoxMinimumSkipsHiddenChildrenAndFollowsShrinkFlags) {
    auto* box = add<VBoxContainer>(root(), "Column");
    auto* a = add_sized(box, "A", Vector2(50, 10));
    auto* hidden = add_sized(box, "Hidden", Vector2(500, 500));
    auto* b = add_sized(box, "B", Vector2(30, 20));
    // The shrink flag works across the column: B stays 30 wide in a width of 50 and ends at the
    // right edge, at x = 20.
    b->set_h_size_flags(Control::SIZE_SHRINK_END);
    hidden->hide();
    frame();
    // The hidden child adds neither its size nor a separation: 10 + 4 + 20 = 34 high, and 50 wide
    // from A.
    EXPECT_EQ(box->get_combined_minimum_size(), Vector2(50, 34))
        << "sum along plus one separation, largest across";
    expect_rect(box, Rect2(0, 0, 50, 34));
    expect_rect(a, Rect2(0, 0, 50, 10));
    expect_rect(b, Rect2(20, 14, 30, 20), "shrunk to its minimum at the end");

    hidden->show();
    frame();
    // Once shown, the child brings its height and a second separation: 10 + 4 + 500 + 4 + 20 =
    // 538. B then starts at 500 - 30 = 470 across and at 518 down.
    EXPECT_EQ(box->get_combined_minimum_size(), Vector2(500, 538));
    expect_rect(b, Rect2(470, 518, 30, 20));
}

// Children fill the cells row by row, so with two columns C opens the second row and shares its
// column with A.
TEST_F(LayoutPassTest, GridSizesColumnsAndRowsByTheirLargestMinimum) {
    auto* grid = add<engine::GridContainer>(root(), "Grid");
    grid->set_columns(2);
    auto* a = add_sized(grid, "A", Vector2(10, 10));
    auto* b = add_sized(grid, "B", Vector2(20, 5));
    auto* c = add_sized(grid, "C", Vector2(5, 15));
    frame();
    // The columns are 10 and 20 wide, the rows 10 and 15 high. With a separation of 4 that gives
    // 10 + 4 + 20 = 34 by 10 + 4 + 15 = 29.
    EXPECT_EQ(grid->get_combined_minimum_size(), Vector2(34, 29));
    expect_rect(a, Rect2(0, 0, 10, 10));
    expect_rect(b, Rect2(14, 0, 20, 10));
    // C is given the column's width of 10, which comes from A, not its own minimum of 5.
    expect_rect(c, Rect2(0, 14, 10, 15));

    // Expanding columns and rows share what is left equally, whole pixels.
    a->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    // One expanding child is enough to make its whole column or row expand; here A and B cover
    // both columns and C the second row.
    b->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    c->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    grid->set_size(Vector2(105, 100));
    frame();
    // 105 - 4 leaves 101 pixels for two columns, and the odd one goes to the first: 51 and 50. The
    // first row does not expand and stays at 10, so the second gets 100 - 10 - 4 = 86.
    expect_rect(a, Rect2(0, 0, 51, 10));
    expect_rect(b, Rect2(55, 0, 50, 10));
    expect_rect(c, Rect2(0, 14, 51, 86));

    // Clears the captured output so that the warning expected next is the only one in it.
    out->clear();
    grid->set_columns(0);
    EXPECT_EQ(grid->get_columns(), 1);
    EXPECT_THAT(out->warnings(), ::testing::ElementsAre(HasSubstr("using 1")));
    frame();
    // With one column the three children stack. C expands and takes 100 - 10 - 5 - 2 * 4 = 77,
    // starting at 10 + 4 + 5 + 4 = 23, and the column is as wide as the grid.
    expect_rect(c, Rect2(0, 23, 105, 77));
}

// The two containers take their margins from different sources: theme constants for one, the
// content margins of a style box for the other.
TEST_F(LayoutPassTest, MarginAndPanelKeepTheirChildrenInsideTheirMargins) {
    auto* margin = add<engine::MarginContainer>(root(), "Margin");
    margin->add_theme_constant_override("margin_left", 8);
    margin->add_theme_constant_override("margin_top", 6);
    margin->add_theme_constant_override("margin_right", 8);
    auto* inner = add_sized(margin, "Inner", Vector2(20, 10));
    margin->set_size(Vector2(100, 50));

    auto* panel = add<engine::PanelContainer>(root(), "Panel");
    auto style = engine::make_ref<engine::StyleBoxEmpty>();
    style->set_content_margin_all(5.0f);
    // Overrides one side after all four were set; in the other order set_content_margin_all would
    // replace it.
    style->set_content_margin(engine::SIDE_BOTTOM, 2.0f);
    panel->add_theme_stylebox_override("panel", style);
    auto* content = add_sized(panel, "Content", Vector2(30, 30));
    frame();

    // The margins add to the child's minimum: 8 + 20 + 8 = 36 wide and 6 + 10 = 16 high, since the
    // bottom margin has not been set yet.
    EXPECT_EQ(margin->get_combined_minimum_size(), Vector2(36, 16));
    expect_rect(inner, Rect2(8, 6, 84, 44));
    // The panel was given no size, so it is as large as its minimum, 5 + 30 + 5 by 5 + 30 + 2, and
    // the content gets exactly its own 30 by 30.
    EXPECT_EQ(panel->get_combined_minimum_size(), Vector2(40, 37));
    expect_rect(content, Rect2(5, 5, 30, 30));

    // A changed override re-sorts.
    margin->add_theme_constant_override("margin_bottom", 4);
    frame();
    expect_rect(inner, Rect2(8, 6, 84, 40));
}

TEST_F(LayoutPassTest, CenterKeepsChildrenAtTheirMinimumInTheMiddle) {
    auto* center = add<engine::CenterContainer>(root(), "Center");
    center->set_size(Vector2(101, 50));
    auto* child = add_sized(center, "Child", Vector2(20, 10));
    frame();
    // (101 - 20) / 2 is 40.5, which becomes the whole pixel 40.
    expect_rect(child, Rect2(40, 20, 20, 10));
    center->set_use_top_left(true);
    frame();
    // With use_top_left the child is centred on the container's origin, so half of it lies at
    // negative coordinates.
    expect_rect(child, Rect2(-10, -5, 20, 10));
}

TEST_F(LayoutPassTest, ScrollKeepsTheChildAtItsMinimumOnScrolledAxes) {
    auto* scroll = add<engine::ScrollContainer>(root(), "Scroll");
    // Only the vertical axis scrolls here; across it the child is fitted to the view.
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::SCROLL_MODE_DISABLED);
    scroll->set_size(Vector2(100, 100));
    auto* list = add_sized(scroll, "List", Vector2(50, 300));
    // Lets mouse events go on from the list to the scroll container; the wheel step further down
    // depends on it.
    list->set_mouse_filter(Control::MOUSE_FILTER_PASS);
    frame();
    EXPECT_TRUE(scroll->is_clipping_contents());
    EXPECT_EQ(scroll->get_child_count(), 1) << "the bars are internal";
    EXPECT_EQ(scroll->get_child_count(true), 3);
    // The bar takes 8 of the view's 100 pixels in width. The height stays 300 and runs out of the
    // view, which is why the contents are clipped.
    expect_rect(list, Rect2(0, 0, 92, 300), "the view's width beside the bar, its own height");
    engine::VScrollBar* bar = scroll->get_v_scroll_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->is_visible());
    EXPECT_FALSE(scroll->get_h_scroll_bar()->is_visible());
    // The bar spans the child's height and its page is the view's height, so the furthest scroll
    // is 300 - 100 = 200.
    EXPECT_EQ(bar->get_max(), 300.0);
    EXPECT_EQ(bar->get_page(), 100.0);

    scroll->set_v_scroll(50);
    frame();
    expect_rect(list, Rect2(0, -50, 92, 300));
    // The value is clamped at once, so the check on it needs no frame.
    scroll->set_v_scroll(5000);
    EXPECT_EQ(scroll->get_v_scroll(), 200) << "clamped to the overhang";
    // Scrolling works in both directions: the bar's value and the container's scroll are kept
    // equal.
    bar->set_value(10.0);
    frame();
    EXPECT_EQ(scroll->get_v_scroll(), 10) << "the bar scrolls the view";
    expect_rect(list, Rect2(0, -10, 92, 300));

    // The wheel over the child scrolls by an eighth of the view.
    auto wheel = engine::make_ref<engine::InputEventMouseButton>();
    wheel->set_button_index(engine::MOUSE_BUTTON_WHEEL_DOWN);
    wheel->set_pressed(true);
    wheel->set_position(Vector2(20, 20));
    root()->push_input(wheel);
    // An eighth of 100 is 12.5, and 10 + 12.5 = 22.5 ends up as 23.
    EXPECT_EQ(scroll->get_v_scroll(), 23);

    // A child that fits needs no bar; a disabled axis takes the child's minimum.
    list->set_own(Vector2(120, 40));
    frame();
    EXPECT_FALSE(bar->is_visible());
    EXPECT_EQ(scroll->get_v_scroll(), 0);
    // The scrolled axis asks for no height, while the disabled one must be wide enough for the
    // child. The container therefore grows from 100 to 120.
    EXPECT_EQ(scroll->get_combined_minimum_size(), Vector2(120, 0));
    expect_rect(scroll, Rect2(0, 0, 120, 100));
    // The list stays 40 high in a view of 100: along a scrolled axis it is not stretched.
    expect_rect(list, Rect2(0, 0, 120, 40));
}

TEST_F(LayoutPassTest, ScrollModesDecideTheBarsAndTheirRoom) {
    using engine::ScrollContainer;
    struct Case {
        std::int64_t vertical_mode;
        float child_height;
        bool bar_shown;
        float child_width;
        // What the bar adds to the container's minimum width, as opposed to the room it takes from
        // the child in this layout.
        float bar_room;
    };
    // The view is 100 high, so a child of 50 fits and one of 150 does not. In the AUTO mode a
    // shown bar narrows the child to 92 but adds nothing to the minimum width. RESERVE keeps the 8
    // pixels free even while the bar is hidden, so the child's width does not change when the bar
    // appears.
    const Case cases[] = {
        {ScrollContainer::SCROLL_MODE_AUTO, 50, false, 100, 0},
        {ScrollContainer::SCROLL_MODE_AUTO, 150, true, 92, 0},
        {ScrollContainer::SCROLL_MODE_SHOW_ALWAYS, 50, true, 92, 8},
        {ScrollContainer::SCROLL_MODE_SHOW_NEVER, 150, false, 100, 0},
        {ScrollContainer::SCROLL_MODE_RESERVE, 50, false, 92, 8},
        {ScrollContainer::SCROLL_MODE_RESERVE, 150, true, 92, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.vertical_mode) + ", child height " +
                     std::to_string(c.child_height));
        auto* scroll = add<ScrollContainer>(root(), "Scroll");
        scroll->set_horizontal_scroll_mode(ScrollContainer::SCROLL_MODE_DISABLED);
        scroll->set_vertical_scroll_mode(c.vertical_mode);
        scroll->set_size(Vector2(100, 100));
        auto* child = add_sized(scroll, "Child", Vector2(10, c.child_height));
        frame();
        EXPECT_EQ(scroll->get_v_scroll_bar()->is_visible(), c.bar_shown);
        EXPECT_EQ(child->get_size().x, c.child_width);
        // The 10 is the child's own minimum width, which counts because the horizontal axis is
        // disabled.
        EXPECT_EQ(scroll->get_combined_minimum_size().x, c.bar_room + 10);
        scroll->free();
    }
}

TEST_F(LayoutPassTest, SortsRunOnlyWhenSomethingChanged) {
    auto* box = add<VBoxContainer>(root(), "Box");
    auto* a = add_sized(box, "A", Vector2(10, 10));
    add_sized(box, "B", Vector2(10, 10));
    frame();
    // Taken after the first frame, so the sorts caused by building the tree do not count.
    const std::uint64_t settled = sorts();
    frame();
    frame();
    EXPECT_EQ(sorts(), settled) << "unchanged frames sort nothing";

    int sorted = 0;
    // Connected only now, so `sorted` counts this box's sorts from here on, while sorts() is a
    // count kept by the layout queue.
    box->connect("sort_children", counter(sorted));
    a->set_own(Vector2(10, 30));
    a->set_custom_minimum_size(Vector2(5, 5));
    a->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    EXPECT_EQ(sorted, 0) << "sorts wait for the layout pass";
    frame();
    EXPECT_EQ(sorted, 1) << "many changes, one sort";
    // The custom minimum of 5 does not lower the own minimum of 30; the larger one wins.
    EXPECT_EQ(a->get_size().y, 30.0f);

    // Moving and removing children re-sort too.
    auto* b = box->get_child(1);
    box->move_child(b, 0);
    frame();
    EXPECT_EQ(sorted, 2);
    // B now comes first with its height of 10, so A starts at 10 + 4 = 14.
    EXPECT_EQ(a->get_position().y, 14.0f);
    box->remove_child(b);
    frame();
    EXPECT_EQ(sorted, 3);
    EXPECT_EQ(a->get_position().y, 0.0f);
    // After remove_child the box no longer holds the node, so the test has to free it.
    b->free();
}

// The internal nodes are added in an order that differs from their final places, to show that the
// mode decides the place and not the time of adding. The full order is Front, First, Second, Back.
TEST_F(LayoutPassTest, InternalChildrenStayOutOfCountsIndexesAndLayout) {
    auto* box = add<HBoxContainer>(root(), "Box");
    auto* front = make<Control>("Front");
    auto* back = make<Control>("Back");
    auto* first = add_sized(box, "First", Vector2(10, 10));
    box->add_child(back, false, engine::Node::INTERNAL_MODE_BACK);
    box->add_child(front, false, engine::Node::INTERNAL_MODE_FRONT);
    auto* second = add_sized(box, "Second", Vector2(10, 10));
    // A mark that a sort would overwrite if it placed internal children.
    back->set_position(Vector2(500, 0));
    frame();

    EXPECT_EQ(box->get_child_count(), 2);
    EXPECT_EQ(box->get_child(0), first);
    EXPECT_EQ(box->get_child(-1), second);
    EXPECT_EQ(box->get_child_count(true), 4);
    EXPECT_EQ(box->get_child(0, true), front);
    EXPECT_EQ(box->get_child(3, true), back);
    EXPECT_EQ(first->get_index(), 0);
    // The index counts Front when internal children are included, so Second is at 2 and not at 1.
    EXPECT_EQ(second->get_index(true), 2);
    EXPECT_TRUE(back->is_internal());
    // First takes 10 and the separation 4. Had Front or Back been laid out too, there would be
    // further separations.
    expect_rect(second, Rect2(14, 0, 10, 10), "placed after First only");
    EXPECT_EQ(back->get_position(), Vector2(500, 0)) << "internal children are not sorted";
    box->move_child(second, 0);
    EXPECT_EQ(box->get_child(0, true), front) << "moves stay within the group";
    EXPECT_EQ(box->get_child(1, true), second);
}

// One wide tree and one deep tree settle in the same single frame, and the next frame must find
// nothing left to sort.
TEST_F(LayoutPassTest, ThousandsOfChildrenAndDeepNestingSettleInOneFrame) {
    auto* box = add<VBoxContainer>(root(), "Long");
    box->add_theme_constant_override("separation", 0);
    for (int i = 0; i < 3000; ++i) add_sized(box, "R" + std::to_string(i), Vector2(1, 2));
    Control* parent = add<engine::MarginContainer>(root(), "Deep");
    for (int i = 0; i < 400; ++i) {
        auto* next = make<engine::MarginContainer>("M");
        // Each level moves its contents by one pixel, so the leaf's global x counts the levels
        // that were laid out.
        next->add_theme_constant_override("margin_left", 1);
        parent->add_child(next);
        parent = next;
    }
    auto* leaf = add_sized(parent, "Leaf", Vector2(7, 7));
    frame();
    EXPECT_EQ(box->get_size(), Vector2(1, 6000));
    // The last of the rows starts after 2999 rows of 2 pixels: 5998.
    EXPECT_EQ(static_cast<Control*>(box->get_child(2999))->get_position().y, 5998.0f);
    EXPECT_EQ(leaf->get_global_position().x, 400.0f);
    // 400 margins of 1 plus the leaf's 7 make 407. The outermost container has no margin set and
    // adds nothing.
    EXPECT_EQ(root()->get_node_as<Control>("Deep")->get_size(), Vector2(407, 7));
    EXPECT_THAT(out->warnings(), IsEmpty());
    const std::uint64_t settled = sorts();
    frame();
    EXPECT_EQ(sorts(), settled);
}

TEST_F(LayoutPassTest, SeparatorsNeedTheirSeparationAcross) {
    auto* box = add<VBoxContainer>(root(), "Box");
    auto* line = add<engine::HSeparator>(box, "Line");
    frame();
    EXPECT_EQ(line->get_combined_minimum_size(), Vector2(0, 4));
    line->add_theme_constant_override("separation", 9);
    frame();
    // The line is the column's only child, so the column's height is exactly the new separation.
    EXPECT_EQ(box->get_size().y, 9.0f);
}

}  // namespace
}  // namespace enginetest
