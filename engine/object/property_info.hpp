#pragma once

#include <string>

#include "engine/variant/string.hpp"
#include "engine/variant/string_name.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

// The description of one typed, named value: a method parameter or result,
// a property, a signal argument. `doc_type` is the type as the editor
// documentation declares it ("i64", "f32", "GString", "()" for no result).
struct PropertyInfo {
    Variant::Type type = Variant::NIL;
    StringName name;
    StringName class_name;  // the object class, for object values
    String doc_type;
};

}  // namespace engine
