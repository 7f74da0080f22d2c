/*
 * Arranges the visible children in columns and rows whose sizes are settled separately for each
 * axis. measure reduces the children to a minimum and an expand flag per line; get_minimum_size
 * adds those minimums up, while sort_children passes them to share_lines with the real size. Line
 * starts are then running sums of the sizes, and each child gets the cell of its index. Both paths
 * use measure, so they agree on which lines exist.
 */
#include "engine/gui/grid_container.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

// The extents of the columns or the rows of one axis.
struct GridLines {
    // Both vectors are indexed by the line's number and must have the same length.
    std::vector<float> minimum;
    std::vector<bool> expands;
};

// Final extents: minimums, with the expanding lines sharing `length` minus
// the fixed lines and the separations equally.
std::vector<float> share_lines(const GridLines& lines, float length, float separation) {
    std::vector<float> sizes(lines.minimum);
    const std::size_t count = sizes.size();
    // Also keeps count - 1 below from wrapping around on an unsigned zero.
    if (count == 0) return sizes;
    std::vector<bool> expands(lines.expands);
    float room = length - separation * static_cast<float>(count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        // Only fixed lines are taken off, so the room still includes the expanding lines' own
        // minimums.
        if (!expands[i]) room -= sizes[i];
    }
    std::size_t sharing = static_cast<std::size_t>(std::count(expands.begin(), expands.end(), true));
    // The widest expanding line whose minimum exceeds the equal share keeps
    // its minimum and leaves; repeat until the share fits everyone left.
    while (sharing > 0) {
        std::size_t widest = count;
        for (std::size_t i = 0; i < count; ++i) {
            // The value count means that no line is chosen yet; of equal minimums the first wins.
            if (expands[i] && (widest == count || sizes[i] > sizes[widest])) widest = i;
        }
        // With room 100 and expanding minimums 60, 10 and 10, the share of 33.3 is below 60. That
        // line keeps 60, and the other two share 40 as 20 each.
        if (room / static_cast<float>(sharing) >= sizes[widest]) break;
        expands[widest] = false;
        room -= sizes[widest];
        --sharing;
    }
    if (sharing == 0) return sizes;
    const float whole_room = std::max(std::floor(room), 0.0f);
    // The minimums from measure are whole numbers, so rounding the share down cannot take it below
    // the widest one.
    const float each = std::floor(whole_room / static_cast<float>(sharing));
    float leftover = whole_room - each * static_cast<float>(sharing);
    for (std::size_t i = 0; i < count; ++i) {
        if (!expands[i]) continue;
        sizes[i] = each;
        // Pixels lost to rounding go one each to the first expanding lines: 101 over three gives
        // 34, 34 and 33.
        if (leftover >= 1.0f) {
            sizes[i] += 1.0f;
            leftover -= 1.0f;
        }
    }
    return sizes;
}

}  // namespace

void GridContainer::set_columns(std::int64_t columns) {
    // Correcting to 1 also keeps the divisions and remainders by the column count valid.
    if (columns < 1) {
        push_warning("GridContainer::set_columns: " + std::to_string(columns) +
                     " columns is too few; using 1");
        columns = 1;
    }
    if (columns == columns_) return;
    columns_ = columns;
    update_minimum_size();
    queue_sort();
}

namespace {

void measure(const std::vector<Control*>& children, std::int64_t columns, GridLines& cols,
             GridLines& rows) {
    const auto per_row = static_cast<std::size_t>(columns);
    // Columns that no child reaches are not counted, so they add no separation: two children in a
    // grid of five use two columns.
    const std::size_t used_columns = std::min(children.size(), per_row);
    // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows. No children give no
    // rows.
    const std::size_t used_rows = (children.size() + per_row - 1) / per_row;
    cols.minimum.assign(used_columns, 0.0f);
    cols.expands.assign(used_columns, false);
    rows.minimum.assign(used_rows, 0.0f);
    rows.expands.assign(used_rows, false);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::size_t col = i % per_row;
        const std::size_t row = i / per_row;
        const Vector2 minimum = children[i]->get_combined_minimum_size();
        cols.minimum[col] = std::max(cols.minimum[col], std::ceil(minimum.x));
        rows.minimum[row] = std::max(rows.minimum[row], std::ceil(minimum.y));
        // One expanding child is enough to make its whole column expand, and likewise for rows.
        if (children[i]->get_h_size_flags() & Control::SIZE_EXPAND) cols.expands[col] = true;
        if (children[i]->get_v_size_flags() & Control::SIZE_EXPAND) rows.expands[row] = true;
    }
}

float total(const std::vector<float>& sizes, float separation) {
    float sum = 0.0f;
    for (const float size : sizes) sum += size;
    // Separations lie only between lines, and the test keeps size() - 1 from wrapping around when
    // there are none.
    if (!sizes.empty()) sum += separation * static_cast<float>(sizes.size() - 1);
    return std::min(sum, Control::kMaxExtent);
}

}  // namespace

Vector2 GridContainer::get_minimum_size() const {
    GridLines cols;
    GridLines rows;
    measure(get_sortable_children(), columns_, cols, rows);
    return Vector2(total(cols.minimum, get_layout_constant("h_separation")),
                   total(rows.minimum, get_layout_constant("v_separation")));
}

void GridContainer::sort_children() {
    const std::vector<Control*> children = get_sortable_children();
    if (children.empty()) return;
    GridLines cols;
    GridLines rows;
    measure(children, columns_, cols, rows);
    const float h_separation = get_layout_constant("h_separation");
    const float v_separation = get_layout_constant("v_separation");
    const std::vector<float> widths = share_lines(cols, get_size().x, h_separation);
    const std::vector<float> heights = share_lines(rows, get_size().y, v_separation);
    std::vector<float> xs(widths.size(), 0.0f);
    // Each start is the previous start plus its width and the separation: widths 30, 20 and 40
    // with separation 4 start at 0, 34 and 58.
    for (std::size_t i = 1; i < widths.size(); ++i) xs[i] = xs[i - 1] + widths[i - 1] + h_separation;
    std::vector<float> ys(heights.size(), 0.0f);
    for (std::size_t i = 1; i < heights.size(); ++i) ys[i] = ys[i - 1] + heights[i - 1] + v_separation;
    const auto per_row = static_cast<std::size_t>(columns_);
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Must match the numbering in measure, or a child would get a cell sized for others. In 3
        // columns, index 4 falls in column 1, row 1.
        const std::size_t col = i % per_row;
        const std::size_t row = i / per_row;
        fit_child_in_rect(children[i], Rect2(xs[col], ys[row], widths[col], heights[row]));
    }
}

void GridContainer::_bind_methods(ClassBuilder<GridContainer>& c) {
    c.doc("Places its children in a grid of a number of columns, row by row.");
    c.method("get_columns", &GridContainer::get_columns);
    c.method("set_columns", &GridContainer::set_columns, {"columns"});
    c.property("columns", "get_columns", "set_columns");
}

}  // namespace engine
