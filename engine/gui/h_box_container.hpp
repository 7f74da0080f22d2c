#pragma once

#include "engine/gui/box_container.hpp"

namespace engine {

// A box container that places its children in a row, left to right.
class HBoxContainer : public BoxContainer {
    VX_CLASS(HBoxContainer, BoxContainer)

  public:
    HBoxContainer() : BoxContainer(false) {}

    static void _bind_methods(ClassBuilder<HBoxContainer>& c);
};

}  // namespace engine
