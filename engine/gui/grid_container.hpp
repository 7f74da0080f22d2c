#pragma once

#include <cstdint>

#include "engine/gui/container.hpp"

namespace engine {

// Places its children in a grid, filled row by row, `columns` wide (at least
// 1), `h_separation` and `v_separation` pixels apart (theme constants, 4 by
// default). Each column is as wide as its widest minimum and each row as
// tall as its tallest; the columns (rows) holding a child that expands
// horizontally (vertically) share the space left equally, whole pixels, the
// first ones taking the leftover pixels. One whose minimum exceeds the equal
// share keeps its minimum and leaves the share-out.
class GridContainer : public Container {
    VX_CLASS(GridContainer, Container)

  public:
    std::int64_t get_columns() const { return columns_; }
    // Values below 1 become 1 with a warning.
    void set_columns(std::int64_t columns);

    Vector2 get_minimum_size() const override;

    static void _bind_methods(ClassBuilder<GridContainer>& c);

  protected:
    void sort_children() override;

  private:
    std::int64_t columns_ = 1;
};

}  // namespace engine
