#pragma once

#include <string_view>

#include "engine/variant/string_name.hpp"

namespace engine {

// The families of properties a class answers itself (through Object::_set
// and _get) instead of registering each one, by name prefix: a control's
// "theme_override_colors/" paths, for instance. Scene and resource files may
// set names under a declared prefix like registered properties; any other
// unregistered name is refused there. A class declares its prefixes once,
// usually in its _bind_methods; they hold for its subclasses too.
class DynamicPropertyRegistry {
public:
    static void add_prefix(const StringName& class_name, std::string_view prefix);
    // Whether the class or a base declared a prefix that `property` extends.
    static bool is_dynamic(const StringName& class_name, std::string_view property);
};

}  // namespace engine
