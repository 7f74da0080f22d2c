#pragma once

#include <algorithm>

#include "engine/variant/vector2.hpp"

namespace engine {

// An axis-aligned rectangle of 32-bit floats given by its top-left position
// and its size: visible areas, control rectangles and drawing bounds.
struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vector2 position_, Vector2 size_) : position(position_), size(size_) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    constexpr Vector2 get_end() const { return position + size; }
    constexpr Vector2 get_center() const { return position + size * 0.5f; }
    constexpr float get_area() const { return size.x * size.y; }
    // Inclusive of the top-left edges, exclusive of the bottom-right ones.
    constexpr bool has_point(Vector2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    constexpr Rect2 grow(float by) const {
        return {position - Vector2{by, by}, size + Vector2{by * 2.0f, by * 2.0f}};
    }
    Rect2 merge(const Rect2& o) const {
        Vector2 lo{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vector2 hi{std::max(get_end().x, o.get_end().x), std::max(get_end().y, o.get_end().y)};
        return {lo, hi - lo};
    }
    constexpr bool operator==(const Rect2&) const = default;
};

}  // namespace engine
