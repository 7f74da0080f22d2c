/*
 * Reads and writes one part of a vector, color, rectangle or transform held in a Variant, picking
 * the part by name. Both entry points branch on the stored type, then compare names, mostly
 * through small lookup helpers that return a pointer to the matching field. A color's hue,
 * saturation and value and a rectangle's end are not stored: they are computed on reading and
 * turned back into stored fields on writing.
 */
#include "engine/variant/variant_named.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {

namespace {

using namespace std::string_view_literals;

// The largest channel picks a base of 0, 2 or 4 sixths of a turn, and the other two shift it by up
// to one sixth either way. For (0, 1, 1) green wins, so 2 + (1 - 0) / 1 = 3, and 3 / 6 = 0.5.
float hue(const Color& c) {
    const float max = std::max({c.r, c.g, c.b});
    const float min = std::min({c.r, c.g, c.b});
    const float delta = max - min;
    // Greys have no hue; returning 0 here also avoids dividing by zero below.
    if (delta == 0.0f) return 0.0f;
    float h = 0.0f;
    if (c.r == max) {
        h = (c.g - c.b) / delta;
    } else if (c.g == max) {
        h = 2.0f + (c.b - c.r) / delta;
    } else {
        h = 4.0f + (c.r - c.g) / delta;
    }
    h /= 6.0f;
    // Red with more blue than green comes out negative and wraps: (1, 0, 0.5) gives about -0.083,
    // hence 0.917.
    return h < 0.0f ? h + 1.0f : h;
}

float saturation(const Color& c) {
    const float max = std::max({c.r, c.g, c.b});
    const float min = std::min({c.r, c.g, c.b});
    return max == 0.0f ? 0.0f : (max - min) / max;
}

float value(const Color& c) { return std::max({c.r, c.g, c.b}); }

Color from_hsv(float h, float s, float v, float alpha) {
    if (s == 0.0f) return {v, v, v, alpha};
    // Wraps the hue into one turn of six sectors, so 1.0 acts as 0 and -0.25 as 0.75. A hue of 0.5
    // with s and v at 1 lands in sector 3 with f = 0, p = 0 and q = 1, giving (0, 1, 1).
    h = std::fmod(h * 6.0f, 6.0f);
    if (h < 0.0f) h += 6.0f;
    const float i = std::floor(h);
    const float f = h - i;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (static_cast<int>(i)) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

// A float part: floats and ints are accepted, as the engine's setters do.
bool as_float(const Variant& part, float& out) {
    if (const double* d = part.get_if<double>()) {
        out = static_cast<float>(*d);
        return true;
    }
    if (const std::int64_t* i = part.get_if<std::int64_t>()) {
        out = static_cast<float>(*i);
        return true;
    }
    return false;
}

bool as_vector(const Variant& part, Vector2& out) {
    const Vector2* v = part.get_if<Vector2>();
    if (v) out = *v;
    return v != nullptr;
}

// Points into v itself, so a write through the result changes v; an unknown name gives nullptr.
float* vector_component(Vector2& v, std::string_view name) {
    if (name == "x"sv) return &v.x;
    if (name == "y"sv) return &v.y;
    return nullptr;
}

float* color_channel(Color& c, std::string_view name) {
    if (name == "r"sv) return &c.r;
    if (name == "g"sv) return &c.g;
    if (name == "b"sv) return &c.b;
    if (name == "a"sv) return &c.a;
    return nullptr;
}

Vector2* transform_column(Transform2D& t, std::string_view name) {
    if (name == "x"sv) return &t.x;
    if (name == "y"sv) return &t.y;
    if (name == "origin"sv) return &t.origin;
    return nullptr;
}

}  // namespace

Variant variant_get_named(const Variant& value_in, const StringName& name, bool& valid) {
    valid = false;
    const std::string_view n = name.str();
    if (const Vector2* v = value_in.get_if<Vector2>()) {
        Vector2 copy = *v;
        if (float* part = vector_component(copy, n)) {
            valid = true;
            return Variant(*part);
        }
    } else if (const Color* c = value_in.get_if<Color>()) {
        Color copy = *c;
        if (float* part = color_channel(copy, n)) {
            valid = true;
            return Variant(*part);
        }
        if (n == "h"sv || n == "s"sv || n == "v"sv) {
            valid = true;
            return Variant(n == "h"sv ? hue(copy) : n == "s"sv ? saturation(copy) : value(copy));
        }
    } else if (const Rect2* r = value_in.get_if<Rect2>()) {
        if (n == "position"sv) { valid = true; return Variant(r->position); }
        if (n == "size"sv) { valid = true; return Variant(r->size); }
        if (n == "end"sv) { valid = true; return Variant(r->get_end()); }
    } else if (const Transform2D* t = value_in.get_if<Transform2D>()) {
        Transform2D copy = *t;
        if (Vector2* column = transform_column(copy, n)) {
            valid = true;
            return Variant(*column);
        }
    }
    return {};
}

void variant_set_named(Variant& target, const StringName& name, const Variant& part, bool& valid) {
    valid = false;
    const std::string_view n = name.str();
    if (Vector2* v = target.get_if<Vector2>()) {
        float number = 0.0f;
        float* slot = vector_component(*v, n);
        if (slot && as_float(part, number)) {
            *slot = number;
            valid = true;
        }
    } else if (Color* c = target.get_if<Color>()) {
        float number = 0.0f;
        if (!as_float(part, number)) return;
        // Stored channels are written in place. The names h, s and v rebuild the color from one
        // new and two current parts, keeping alpha: setting h to 0.5 on (1, 0, 0) gives (0, 1, 1).
        if (float* slot = color_channel(*c, n)) {
            *slot = number;
            valid = true;
        } else if (n == "h"sv) {
            *c = from_hsv(number, saturation(*c), value(*c), c->a);
            valid = true;
        } else if (n == "s"sv) {
            *c = from_hsv(hue(*c), number, value(*c), c->a);
            valid = true;
        } else if (n == "v"sv) {
            *c = from_hsv(hue(*c), saturation(*c), number, c->a);
            valid = true;
        }
    } else if (Rect2* r = target.get_if<Rect2>()) {
        Vector2 vector;
        if (!as_vector(part, vector)) return;
        if (n == "position"sv) {
            r->position = vector;
        } else if (n == "size"sv) {
            r->size = vector;
        } else if (n == "end"sv) {
            // The position stays fixed and the size absorbs the change: with position (2, 3), an
            // end of (10, 5) gives size (8, 2).
            r->size = vector - r->position;
        } else {
            return;
        }
        valid = true;
    } else if (Transform2D* t = target.get_if<Transform2D>()) {
        Vector2 vector;
        Vector2* column = transform_column(*t, n);
        // Writes only once both the name and the part's type have matched.
        if (column && as_vector(part, vector)) {
            *column = vector;
            valid = true;
        }
    }
}

}  // namespace engine
