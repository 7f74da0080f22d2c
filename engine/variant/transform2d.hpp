#pragma once

#include "engine/variant/vector2.hpp"

namespace engine {

// A 2D affine transform of 32-bit floats: the basis columns x and y and the
// origin. A point p maps to x * p.x + y * p.y + origin. Node transforms,
// canvas transforms and camera transforms are all of this kind.
struct Transform2D {
    Vector2 x{1.0f, 0.0f};
    Vector2 y{0.0f, 1.0f};
    Vector2 origin{};

    constexpr Transform2D() = default;
    constexpr Transform2D(Vector2 x_, Vector2 y_, Vector2 origin_) : x(x_), y(y_), origin(origin_) {}
    // Rotation, then scale along the rotated axes, then translation: the
    // transform of a 2D node from its rotation, scale and position.
    static Transform2D from_rotation_scale_origin(float rotation, Vector2 scale, Vector2 origin);
    static Transform2D from_rotation(float rotation) {
        return from_rotation_scale_origin(rotation, {1.0f, 1.0f}, {});
    }
    static constexpr Transform2D from_translation(Vector2 offset) {
        return {{1.0f, 0.0f}, {0.0f, 1.0f}, offset};
    }

    constexpr Vector2 xform(Vector2 p) const { return x * p.x + y * p.y + origin; }
    // The basis alone, without the origin: directions and offsets.
    constexpr Vector2 basis_xform(Vector2 v) const { return x * v.x + y * v.y; }
    // Maps a point back through the inverse of this transform.
    Vector2 xform_inv(Vector2 p) const { return affine_inverse().xform(p); }
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    // The inverse of a general affine transform; a singular basis gives the
    // zero basis, so nothing divides by zero.
    Transform2D affine_inverse() const;

    float get_rotation() const;
    Vector2 get_scale() const;
    constexpr Vector2 get_origin() const { return origin; }
    constexpr float determinant() const { return x.x * y.y - x.y * y.x; }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace engine
