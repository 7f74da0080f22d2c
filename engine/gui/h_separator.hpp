#pragma once

#include "engine/gui/separator.hpp"

namespace engine {

// A horizontal line between controls in a column.
class HSeparator : public Separator {
    VX_CLASS(HSeparator, Separator)

  public:
    HSeparator() : Separator(false) {}

    static void _bind_methods(ClassBuilder<HSeparator>& c);
};

}  // namespace engine
