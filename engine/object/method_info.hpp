#pragma once

#include <vector>

#include "engine/object/property_info.hpp"

namespace engine {

// What a registered method looks like from outside: its name, parameters in
// order (with their names), result, constness, whether it is a virtual
// callback, and the defaults of its trailing parameters.
struct MethodInfo {
    StringName name;
    std::vector<PropertyInfo> arguments;
    PropertyInfo return_value;  // type NIL with doc_type "()" when there is none
    bool is_const = false;
    bool is_virtual = false;
    std::vector<Variant> default_arguments;  // for the last arguments, in order
};

}  // namespace engine
