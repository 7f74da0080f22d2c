#pragma once

#include "engine/variant/string_name.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

// Named parts of a value, as property paths like "modulate:a" reach them:
// Vector2 `x` `y`; Color `r` `g` `b` `a` and `h` `s` `v` (hue, saturation
// and value, each in [0, 1]); Rect2 `position` `size` `end`; Transform2D `x`
// `y` `origin`. A name the value's type lacks, or a part value of the wrong
// type, leaves `valid` false and changes nothing.
Variant variant_get_named(const Variant& value, const StringName& name, bool& valid);
void variant_set_named(Variant& value, const StringName& name, const Variant& part, bool& valid);

}  // namespace engine
