#pragma once

#include "engine/scene/viewport.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// The root of the scene tree: the game's window. Headless, it is only a
// viewport of the project's window size with a title.
class Window : public Viewport {
    VX_CLASS(Window, Viewport)

  public:
    const String& get_title() const { return title_; }
    void set_title(const String& title) { title_ = title; }

    static void _bind_methods(ClassBuilder<Window>& c);

  private:
    String title_;
};

}  // namespace engine
