#pragma once

#include <string_view>

#include "engine/object/object.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

// Sets one property read from a resource or scene file on an object:
// "metadata/<key>" sets metadata; a registered property goes through its
// setter; a name under one of the class's dynamic property prefixes goes
// through Object::set (see DynamicPropertyRegistry). The file loaders are strict where runtime set() is
// lenient: a name the class lacks, a read-only property or a value the
// setter cannot take is refused with the reason in `why`, so one bad line
// refuses the whole file.
bool set_stored_property(Object& target, std::string_view name, const Variant& value,
                         String& why);

}  // namespace engine
