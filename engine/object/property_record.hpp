#pragma once

#include "engine/object/property_info.hpp"

namespace engine {

// A registered property: its type and name, the names of the methods that
// read and write it (either may be empty for a write-only or read-only
// property), whether it is exported (shown in the editor and stored in
// scenes), an optional hint text and its documentation.
struct PropertyRecord {
    PropertyInfo info;
    StringName getter;
    StringName setter;
    bool exported = false;
    String hint_string;
    String doc;
};

}  // namespace engine
