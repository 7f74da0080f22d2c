#pragma once

#include <vector>

#include "engine/object/property_info.hpp"

namespace engine {

// A registered signal: its name, its typed and named arguments and its
// documentation.
struct SignalInfo {
    StringName name;
    std::vector<PropertyInfo> arguments;
    String doc;
};

}  // namespace engine
