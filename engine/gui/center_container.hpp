#pragma once

#include "engine/gui/container.hpp"

namespace engine {

// Keeps every child at its minimum size in its centre; with use_top_left the
// children's centres sit on the container's top-left corner instead. The
// minimum is the largest child minimum.
class CenterContainer : public Container {
    VX_CLASS(CenterContainer, Container)

  public:
    bool is_using_top_left() const { return use_top_left_; }
    void set_use_top_left(bool enable);

    Vector2 get_minimum_size() const override;

    static void _bind_methods(ClassBuilder<CenterContainer>& c);

  protected:
    void sort_children() override;

  private:
    bool use_top_left_ = false;
};

}  // namespace engine
