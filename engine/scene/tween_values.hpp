#pragma once

#include "engine/variant/variant.hpp"

namespace engine {

// The value arithmetic of tweens over the types a tween can animate: bool,
// int, float, Vector2, Rect2, Transform2D and Color (component by
// component). Other types are not animatable.
bool is_tweenable(Variant::Type type);
// a + b and b - a for two values of one animatable type; `a` unchanged for
// any other pair.
Variant tween_add(const Variant& a, const Variant& b);
Variant tween_subtract(const Variant& to, const Variant& from);
// The value `share` of the way along `change` from `initial` (ints round to
// the nearest; a bool switches to `final_value` half-way).
Variant tween_interpolate(const Variant& initial, const Variant& change, const Variant& final_value,
                          double share);

}  // namespace engine
