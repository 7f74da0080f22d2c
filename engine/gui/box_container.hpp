#pragma once

#include <cstdint>

#include "engine/gui/container.hpp"

namespace engine {

// Places its children in a row (HBoxContainer) or a column (VBoxContainer),
// `separation` pixels apart (theme constant, 4 by default), each as wide as
// the container across the row. Along the row every child gets its minimum;
// the children whose size flags EXPAND share the space beyond all minimums
// by their stretch ratios, and one whose share would fall below its minimum
// keeps the minimum and leaves the share-out, the rest being shared again.
// Shares are whole pixels, the fractions carried on, so the last expanding
// child ends exactly at the edge. When none expands, `alignment` puts the
// row at the begin, the centre or the end. The minimum is the sum of the
// children's minimums plus the separations along the row and the largest
// minimum across it.
class BoxContainer : public Container {
    VX_CLASS(BoxContainer, Container)

  public:
    enum AlignmentMode { ALIGNMENT_BEGIN = 0, ALIGNMENT_CENTER = 1, ALIGNMENT_END = 2 };

    std::int64_t get_alignment() const { return alignment_; }
    void set_alignment(std::int64_t alignment);
    bool is_vertical() const { return vertical_; }
    void set_vertical(bool vertical);

    Vector2 get_minimum_size() const override;

    static void _bind_methods(ClassBuilder<BoxContainer>& c);

  protected:
    explicit BoxContainer(bool vertical = false) : vertical_(vertical) {}
    void sort_children() override;

  private:
    std::int64_t alignment_ = ALIGNMENT_BEGIN;
    bool vertical_ = false;
};

}  // namespace engine
