#pragma once

#include "engine/gui/separator.hpp"

namespace engine {

// A vertical line between controls in a row.
class VSeparator : public Separator {
    VX_CLASS(VSeparator, Separator)

  public:
    VSeparator() : Separator(true) {}

    static void _bind_methods(ClassBuilder<VSeparator>& c);
};

}  // namespace engine
