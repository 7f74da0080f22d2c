#pragma once

#include <array>

#include "engine/gui/container.hpp"

namespace engine {

// Places every child in its own rectangle less the margins: the theme
// constants margin_left, margin_top, margin_right and margin_bottom (0 by
// default; set them with theme overrides). The minimum is the largest child
// minimum plus the margins.
class MarginContainer : public Container {
    VX_CLASS(MarginContainer, Container)

  public:
    Vector2 get_minimum_size() const override;

    static void _bind_methods(ClassBuilder<MarginContainer>& c);

  protected:
    void sort_children() override;

  private:
    // Left, top, right, bottom.
    std::array<float, 4> margins() const;
};

}  // namespace engine
