#pragma once

#include "engine/gui/box_container.hpp"

namespace engine {

// A box container that places its children in a column, top to bottom.
class VBoxContainer : public BoxContainer {
    VX_CLASS(VBoxContainer, BoxContainer)

  public:
    VBoxContainer() : BoxContainer(true) {}

    static void _bind_methods(ClassBuilder<VBoxContainer>& c);
};

}  // namespace engine
