#pragma once

#include "engine/scene/control.hpp"

namespace engine {

// A control that draws its "panel" style over its rectangle: the plain
// background of HUD bars and dialogs. Unlike PanelContainer it places no
// children.
class Panel : public Control {
    VX_CLASS(Panel, Control)

  public:
    static void _bind_methods(ClassBuilder<Panel>& c);

  protected:
    void draw_internal() override;
};

}  // namespace engine
