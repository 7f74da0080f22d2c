#pragma once

#include <array>

#include "engine/gui/container.hpp"

namespace engine {

// A container drawn with its "panel" style box that places every child in
// its rectangle less the style's content margins. It keeps the mouse (STOP),
// like a panel. The minimum is the largest child minimum plus the margins.
class PanelContainer : public Container {
    VX_CLASS(PanelContainer, Container)

  public:
    PanelContainer();

    Vector2 get_minimum_size() const override;
    // Left, top, right and bottom content margins of the panel style.
    std::array<float, 4> get_content_margins() const;

    static void _bind_methods(ClassBuilder<PanelContainer>& c);

  protected:
    void sort_children() override;
    void draw_internal() override;
};

}  // namespace engine
