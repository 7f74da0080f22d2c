#pragma once

#include <cmath>

namespace engine {

// A 2D vector of two 32-bit floats: positions, directions, scales and sizes.
// All arithmetic stays in 32-bit floats.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(Vector2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(Vector2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float length_squared() const { return x * x + y * y; }
    float distance_to(Vector2 o) const { return (o - *this).length(); }
    constexpr float dot(Vector2 o) const { return x * o.x + y * o.y; }
    constexpr float cross(Vector2 o) const { return x * o.y - y * o.x; }
    // The angle from the positive x axis, in radians in [-pi, pi].
    float angle() const { return std::atan2(y, x); }
    float angle_to_point(Vector2 to) const { return (to - *this).angle(); }
    // The unit vector in the same direction; the zero vector stays zero.
    Vector2 normalized() const {
        float len = length();
        return len == 0.0f ? Vector2{} : Vector2{x / len, y / len};
    }
    Vector2 rotated(float angle) const {
        float s = std::sin(angle);
        float c = std::cos(angle);
        return {x * c - y * s, x * s + y * c};
    }
    static Vector2 from_angle(float angle) { return {std::cos(angle), std::sin(angle)}; }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace engine
