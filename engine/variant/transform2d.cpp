/*
 * Builds, inverts and takes apart 2D affine transforms, treating x and y as the basis columns.
 */
#include "engine/variant/transform2d.hpp"

#include <cmath>

namespace engine {

Transform2D Transform2D::from_rotation_scale_origin(float rotation, Vector2 scale, Vector2 origin) {
    float c = std::cos(rotation);
    float s = std::sin(rotation);
    return {Vector2{c, s} * scale.x, Vector2{-s, c} * scale.y, origin};
}

Transform2D Transform2D::affine_inverse() const {
    float det = determinant();
    if (det == 0.0f) return {Vector2{}, Vector2{}, Vector2{}};
    float inv = 1.0f / det;
    Transform2D out{{y.y * inv, -x.y * inv}, {-y.x * inv, x.x * inv}, {}};
    // The origin must undo the translation after the inverse basis: with scale 2 and origin (10,
    // 0), the basis scale becomes 0.5 and the origin (-5, 0).
    out.origin = -out.basis_xform(origin);
    return out;
}

float Transform2D::get_rotation() const { return std::atan2(x.y, x.x); }

Vector2 Transform2D::get_scale() const {
    // A mirrored basis carries its sign on the y scale.
    float sign = determinant() < 0.0f ? -1.0f : 1.0f;
    return {x.length(), sign * y.length()};
}

}  // namespace engine
