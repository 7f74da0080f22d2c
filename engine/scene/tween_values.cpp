/*
 * Does the arithmetic that animating a property needs on Variants. Addition, subtraction and
 * interpolation hand a two-number operation to combine, which unpacks both values, applies it to
 * each component and packs the result in the same type. A pair that cannot be combined comes back
 * as its first value, without an error.
 */
#include "engine/scene/tween_values.hpp"

#include <cmath>

namespace engine {

namespace {


// One rule for the three operations: each component combines as f(a, b, k).
template <class Op>
Variant combine(const Variant& a, const Variant& b, Op op) {
    // Checked first because the cases below read b as a's type and use the get_if result untested.
    if (a.get_type() != b.get_type()) return a;
    switch (a.get_type()) {
        case Variant::INT: {
            const double r = op(static_cast<double>(*a.get_if<std::int64_t>()),
                                static_cast<double>(*b.get_if<std::int64_t>()));
            // llround takes halves away from zero: from 0 with a change of 5, a share of 0.5 gives
            // 2.5 and then 3.
            return Variant(static_cast<std::int64_t>(std::llround(r)));
        }
        case Variant::FLOAT:
            return Variant(op(*a.get_if<double>(), *b.get_if<double>()));
        case Variant::VECTOR2: {
            const Vector2 x = *a.get_if<Vector2>();
            const Vector2 y = *b.get_if<Vector2>();
            return Variant(Vector2(static_cast<float>(op(x.x, y.x)), static_cast<float>(op(x.y, y.y))));
        }
        case Variant::RECT2: {
            const Rect2 x = *a.get_if<Rect2>();
            const Rect2 y = *b.get_if<Rect2>();
            return Variant(Rect2(static_cast<float>(op(x.position.x, y.position.x)),
                                 static_cast<float>(op(x.position.y, y.position.y)),
                                 static_cast<float>(op(x.size.x, y.size.x)),
                                 static_cast<float>(op(x.size.y, y.size.y))));
        }
        case Variant::TRANSFORM2D: {
            const Transform2D x = *a.get_if<Transform2D>();
            const Transform2D y = *b.get_if<Transform2D>();
            // The axes are blended number by number, not by angle: half-way from an x axis of (1,
            // 0) to (-1, 0) it is (0, 0).
            const auto v = [&](Vector2 p, Vector2 q) {
                return Vector2(static_cast<float>(op(p.x, q.x)), static_cast<float>(op(p.y, q.y)));
            };
            return Variant(Transform2D(v(x.x, y.x), v(x.y, y.y), v(x.origin, y.origin)));
        }
        case Variant::COLOR: {
            const Color x = *a.get_if<Color>();
            const Color y = *b.get_if<Color>();
            return Variant(Color(static_cast<float>(op(x.r, y.r)), static_cast<float>(op(x.g, y.g)),
                                 static_cast<float>(op(x.b, y.b)), static_cast<float>(op(x.a, y.a))));
        }
        default:
            return a;
    }
}

}  // namespace

// Apart from bool, these are the types combine has a case for; one added here alone would stay at
// its initial value when interpolated.
bool is_tweenable(Variant::Type type) {
    switch (type) {
        case Variant::BOOL:
        case Variant::INT:
        case Variant::FLOAT:
        case Variant::VECTOR2:
        case Variant::RECT2:
        case Variant::TRANSFORM2D:
        case Variant::COLOR:
            return true;
        default:
            return false;
    }
}

Variant tween_add(const Variant& a, const Variant& b) {
    return combine(a, b, [](double x, double y) { return x + y; });
}

Variant tween_subtract(const Variant& to, const Variant& from) {
    return combine(to, from, [](double x, double y) { return x - y; });
}

Variant tween_interpolate(const Variant& initial, const Variant& change, const Variant& final_value,
                          double share) {
    // Bools have no case in combine, so they switch here and the change is not used: a share of
    // 0.49 keeps the initial value, 0.5 gives the final one.
    if (initial.get_type() == Variant::BOOL) return share < 0.5 ? initial : final_value;
    return combine(initial, change, [share](double x, double d) { return x + d * share; });
}

}  // namespace engine
