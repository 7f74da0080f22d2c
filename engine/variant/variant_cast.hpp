#pragma once

// Conversions between C++ values and Variants, used by Variant::to<T>(), by
// the method binders (argument and return conversion) and by property
// registration (engine type and documentation type of a C++ type). Included
// at the end of variant.hpp; do not include it directly.

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {

// "expected int, got String".
std::string expected_message(const char* expected, const Variant& got);
// The engine float narrowed to 32 bits with round-to-nearest; values beyond
// the float range become infinities instead of undefined behaviour.
float narrow_to_float(double value);

}  // namespace detail

// VariantCaster<T> describes one C++ type at the engine boundary:
//   type      the engine type (Variant::Type) that values of T travel as;
//   doc_type  the type name the editor documentation declares for it
//             ("i64", "f32", "GString", ...);
//   from(v, out, why, call_argument)  strict conversion from a Variant; on
//             failure returns false with the reason in `why`. For call
//             arguments an int is also accepted where a float is expected;
//   to(value) the Variant for a value.
// Object pointers and Ref<T> have their casters next to Object and Ref.
template <class T>
struct VariantCaster;

template <>
struct VariantCaster<Variant> {
    static constexpr Variant::Type type = Variant::NIL;
    static const char* doc_type() { return "Variant"; }
    static bool from(const Variant& v, Variant& out, std::string&, bool) {
        out = v;
        return true;
    }
    static Variant to(const Variant& v) { return v; }
};

template <>
struct VariantCaster<bool> {
    static constexpr Variant::Type type = Variant::BOOL;
    static const char* doc_type() { return "bool"; }
    static bool from(const Variant& v, bool& out, std::string& why, bool) {
        if (const bool* b = v.get_if<bool>()) {
            out = *b;
            return true;
        }
        why = detail::expected_message("bool", v);
        return false;
    }
    static Variant to(bool v) { return v; }
};

template <class I>
    requires(std::integral<I> && !std::same_as<I, bool>)
struct VariantCaster<I> {
    static constexpr Variant::Type type = Variant::INT;
    static const char* doc_type() {
        constexpr bool s = std::is_signed_v<I>;
        switch (sizeof(I)) {
            case 1: return s ? "i8" : "u8";
            case 2: return s ? "i16" : "u16";
            case 4: return s ? "i32" : "u32";
            default: return s ? "i64" : "u64";
        }
    }
    // Only ints convert, and only when the value fits I: no truncation and
    // no wrapping of negative values into unsigned types.
    static bool from(const Variant& v, I& out, std::string& why, bool) {
        const std::int64_t* i = v.get_if<std::int64_t>();
        if (!i) {
            why = detail::expected_message("int", v);
            return false;
        }
        if (!std::in_range<I>(*i)) {
            why = "integer " + std::to_string(*i) + " does not fit in " + doc_type();
            return false;
        }
        out = static_cast<I>(*i);
        return true;
    }
    static Variant to(I v) { return Variant(v); }
};

template <class F>
    requires std::floating_point<F>
struct VariantCaster<F> {
    static constexpr Variant::Type type = Variant::FLOAT;
    static const char* doc_type() { return sizeof(F) == 4 ? "f32" : "f64"; }
    static bool from(const Variant& v, F& out, std::string& why, bool call_argument) {
        double d = 0.0;
        if (const double* f = v.get_if<double>()) {
            d = *f;
        } else if (const std::int64_t* i = v.get_if<std::int64_t>(); i && call_argument) {
            d = static_cast<double>(*i);
        } else {
            why = detail::expected_message("float", v);
            return false;
        }
        if constexpr (sizeof(F) == 4) {
            out = detail::narrow_to_float(d);
        } else {
            out = static_cast<F>(d);
        }
        return true;
    }
    static Variant to(F v) { return Variant(static_cast<double>(v)); }
};

template <>
struct VariantCaster<String> {
    static constexpr Variant::Type type = Variant::STRING;
    static const char* doc_type() { return "GString"; }
    static bool from(const Variant& v, String& out, std::string& why, bool) {
        if (const String* s = v.get_if<String>()) {
            out = *s;
            return true;
        }
        if (const StringName* n = v.get_if<StringName>()) {
            out = n->str();
            return true;
        }
        why = detail::expected_message("String", v);
        return false;
    }
    static Variant to(const String& v) { return Variant(v); }
};

template <>
struct VariantCaster<StringName> {
    static constexpr Variant::Type type = Variant::STRING_NAME;
    static const char* doc_type() { return "StringName"; }
    static bool from(const Variant& v, StringName& out, std::string& why, bool) {
        if (const StringName* n = v.get_if<StringName>()) {
            out = *n;
            return true;
        }
        if (const String* s = v.get_if<String>()) {
            out = StringName(*s);
            return true;
        }
        why = detail::expected_message("StringName", v);
        return false;
    }
    static Variant to(const StringName& v) { return Variant(v); }
};

template <>
struct VariantCaster<NodePath> {
    static constexpr Variant::Type type = Variant::NODE_PATH;
    static const char* doc_type() { return "NodePath"; }
    static bool from(const Variant& v, NodePath& out, std::string& why, bool) {
        if (const NodePath* p = v.get_if<NodePath>()) {
            out = *p;
            return true;
        }
        if (const String* s = v.get_if<String>()) {
            out = NodePath(*s);
            return true;
        }
        if (const StringName* n = v.get_if<StringName>()) {
            out = NodePath(n->str());
            return true;
        }
        why = detail::expected_message("NodePath", v);
        return false;
    }
    static Variant to(const NodePath& v) { return Variant(v); }
};

// Types that convert only from exactly their own engine type.
template <class T, Variant::Type kType>
struct ExactVariantCaster {
    static constexpr Variant::Type type = kType;
    static const char* doc_type() { return Variant::type_name(kType); }
    static bool from(const Variant& v, T& out, std::string& why, bool) {
        if (const T* p = v.get_if<T>()) {
            out = *p;
            return true;
        }
        why = detail::expected_message(Variant::type_name(kType), v);
        return false;
    }
    static Variant to(const T& v) { return Variant(v); }
};

template <> struct VariantCaster<Vector2> : ExactVariantCaster<Vector2, Variant::VECTOR2> {};
template <> struct VariantCaster<Rect2> : ExactVariantCaster<Rect2, Variant::RECT2> {};
template <> struct VariantCaster<Transform2D> : ExactVariantCaster<Transform2D, Variant::TRANSFORM2D> {};
template <> struct VariantCaster<Color> : ExactVariantCaster<Color, Variant::COLOR> {};
template <> struct VariantCaster<Callable> : ExactVariantCaster<Callable, Variant::CALLABLE> {};
template <> struct VariantCaster<Dictionary> : ExactVariantCaster<Dictionary, Variant::DICTIONARY> {};
template <> struct VariantCaster<Array> : ExactVariantCaster<Array, Variant::ARRAY> {};
template <> struct VariantCaster<PackedByteArray> : ExactVariantCaster<PackedByteArray, Variant::PACKED_BYTE_ARRAY> {};
template <> struct VariantCaster<PackedInt32Array> : ExactVariantCaster<PackedInt32Array, Variant::PACKED_INT32_ARRAY> {};
template <> struct VariantCaster<PackedInt64Array> : ExactVariantCaster<PackedInt64Array, Variant::PACKED_INT64_ARRAY> {};
template <> struct VariantCaster<PackedFloat32Array> : ExactVariantCaster<PackedFloat32Array, Variant::PACKED_FLOAT32_ARRAY> {};
template <> struct VariantCaster<PackedFloat64Array> : ExactVariantCaster<PackedFloat64Array, Variant::PACKED_FLOAT64_ARRAY> {};
template <> struct VariantCaster<PackedStringArray> : ExactVariantCaster<PackedStringArray, Variant::PACKED_STRING_ARRAY> {};
template <> struct VariantCaster<PackedVector2Array> : ExactVariantCaster<PackedVector2Array, Variant::PACKED_VECTOR2_ARRAY> {};
template <> struct VariantCaster<PackedColorArray> : ExactVariantCaster<PackedColorArray, Variant::PACKED_COLOR_ARRAY> {};

// Whether T can cross the engine boundary as a parameter or result.
template <class T>
concept VariantConvertible = requires(const Variant& v, T& out, std::string& why) {
    { VariantCaster<T>::from(v, out, why, true) } -> std::same_as<bool>;
    { VariantCaster<T>::to(out) } -> std::convertible_to<Variant>;
};

template <class T>
T Variant::to() const {
    T out{};
    std::string why;
    if (!VariantCaster<T>::from(*this, out, why, false)) throw VariantConversionError(why);
    return out;
}

template <class T>
std::optional<T> Variant::try_to() const {
    T out{};
    std::string why;
    if (!VariantCaster<T>::from(*this, out, why, false)) return std::nullopt;
    return out;
}

template <class... Args>
Callable Callable::bind(Args&&... args) const {
    std::array<Variant, sizeof...(Args)> list{Variant(std::forward<Args>(args))...};
    return bindv(std::span<const Variant>(list.data(), list.size()));
}

template <class... Args>
Variant Callable::call(Args&&... args) const {
    std::array<Variant, sizeof...(Args)> list{Variant(std::forward<Args>(args))...};
    CallError error;
    return callp(std::span<const Variant>(list.data(), list.size()), error);
}

}  // namespace engine
