#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/object/object_id.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/callable.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/dictionary.hpp"
#include "engine/variant/node_path.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "engine/variant/rect2.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/string_name.hpp"
#include "engine/variant/transform2d.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

class Object;
class RefCounted;
template <class T>
class Ref;

// Raised by Variant::to<T>() when a value cannot become a T (another type, an
// integer out of the target's range, a freed object). Inside an engine call
// the boundary catches it and reports it with the class and method name.
class VariantConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a Variant holds an object: by instance id, so a freed object reads as
// gone instead of dangling, plus a counted reference when the object is
// reference-counted, which keeps it alive while the Variant exists.
class ObjectSlot {
public:
    ObjectSlot() = default;
    explicit ObjectSlot(Object* object);
    ObjectSlot(const ObjectSlot& other);
    ObjectSlot(ObjectSlot&& other) noexcept;
    ObjectSlot& operator=(ObjectSlot other) noexcept;
    ~ObjectSlot();

    ObjectId id() const { return id_; }
    // The object, or nullptr when it has been freed.
    Object* get() const;
    bool operator==(const ObjectSlot& other) const { return id_ == other.id_; }

private:
    ObjectId id_;
    RefCounted* strong_ = nullptr;
};

// The engine's dynamic value: what crosses every by-name call, property,
// signal, metadata entry, array and dictionary. Integers are 64-bit signed,
// floats 64-bit, texts UTF-8. Arrays and dictionaries are shared references
// (copying a Variant that holds one shares the container); everything else
// is copied by value.
class Variant {
public:
    // In storage order: the index of the held alternative is the type.
    enum Type : std::uint8_t {
        NIL,
        BOOL,
        INT,
        FLOAT,
        STRING,
        VECTOR2,
        RECT2,
        TRANSFORM2D,
        COLOR,
        STRING_NAME,
        NODE_PATH,
        OBJECT,
        CALLABLE,
        DICTIONARY,
        ARRAY,
        PACKED_BYTE_ARRAY,
        PACKED_INT32_ARRAY,
        PACKED_INT64_ARRAY,
        PACKED_FLOAT32_ARRAY,
        PACKED_FLOAT64_ARRAY,
        PACKED_STRING_ARRAY,
        PACKED_VECTOR2_ARRAY,
        PACKED_COLOR_ARRAY,
        TYPE_MAX
    };

    using Storage = std::variant<std::monostate, bool, std::int64_t, double, String, Vector2, Rect2,
                                 Transform2D, Color, StringName, NodePath, ObjectSlot, Callable,
                                 Dictionary, Array, PackedByteArray, PackedInt32Array,
                                 PackedInt64Array, PackedFloat32Array, PackedFloat64Array,
                                 PackedStringArray, PackedVector2Array, PackedColorArray>;

    Variant() = default;
    Variant(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Variant(bool value) : data_(value) {}  // NOLINT(google-explicit-constructor)
    // Every integer type becomes a 64-bit signed int; an unsigned 64-bit
    // value keeps its bits (values above 2^63 - 1 read back as negative).
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    Variant(I value) : data_(static_cast<std::int64_t>(value)) {}  // NOLINT
    template <std::floating_point F>
    Variant(F value) : data_(static_cast<double>(value)) {}  // NOLINT
    Variant(const char* text) : data_(String(text ? text : "")) {}  // NOLINT
    Variant(std::string_view text) : data_(String(text)) {}        // NOLINT
    Variant(String text) : data_(std::move(text)) {}               // NOLINT
    Variant(Vector2 v) : data_(v) {}                               // NOLINT
    Variant(Rect2 v) : data_(v) {}                                 // NOLINT
    Variant(Transform2D v) : data_(v) {}                           // NOLINT
    Variant(Color v) : data_(v) {}                                 // NOLINT
    Variant(StringName v) : data_(std::move(v)) {}                 // NOLINT
    Variant(NodePath v) : data_(std::move(v)) {}                   // NOLINT
    // A null object pointer gives nil.
    Variant(const Object* object);  // NOLINT(google-explicit-constructor)
    template <class T>
    Variant(const Ref<T>& ref) : Variant(static_cast<const Object*>(ref.ptr())) {}  // NOLINT
    Variant(Callable v) : data_(std::move(v)) {}                   // NOLINT
    Variant(Dictionary v) : data_(std::move(v)) {}                 // NOLINT
    Variant(Array v) : data_(std::move(v)) {}                      // NOLINT
    Variant(PackedByteArray v) : data_(std::move(v)) {}            // NOLINT
    Variant(PackedInt32Array v) : data_(std::move(v)) {}           // NOLINT
    Variant(PackedInt64Array v) : data_(std::move(v)) {}           // NOLINT
    Variant(PackedFloat32Array v) : data_(std::move(v)) {}         // NOLINT
    Variant(PackedFloat64Array v) : data_(std::move(v)) {}         // NOLINT
    Variant(PackedStringArray v) : data_(std::move(v)) {}          // NOLINT
    Variant(PackedVector2Array v) : data_(std::move(v)) {}         // NOLINT
    Variant(PackedColorArray v) : data_(std::move(v)) {}           // NOLINT

    Type get_type() const { return static_cast<Type>(data_.index()); }
    bool is_nil() const { return get_type() == NIL; }
    // The type's engine name: "Nil", "bool", "int", "float", "String", ...
    static const char* type_name(Type type);
    const char* type_name() const { return type_name(get_type()); }

    // Direct access to the held value when it is exactly of that stored type
    // (bool, std::int64_t, double, String, ..., Array, Dictionary, packed
    // arrays); nullptr otherwise.
    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&data_);
    }
    template <class T>
    T* get_if() {
        return std::get_if<T>(&data_);
    }
    const Storage& storage() const { return data_; }

    // The held object, or nullptr when the Variant holds none or its object
    // has been freed.
    Object* get_object() const;
    ObjectId get_object_id() const;
    // True when the Variant held an object that no longer exists.
    bool is_freed_object() const;

    // Strict conversion to T: the value must already be of T's engine type
    // (an int for integer types and in range, a float for float types, a
    // String for String, an object of class T or nil for T*, ...). to<T>
    // throws VariantConversionError with a message that says what was
    // expected and what was found; try_to<T> returns nothing instead.
    template <class T>
    T to() const;
    template <class T>
    std::optional<T> try_to() const;
    // Whether to<T>() would succeed.
    template <class T>
    bool is() const {
        return try_to<T>().has_value();
    }

    // Truthiness: nil, false, 0, 0.0, empty texts and containers, freed or
    // null objects are false.
    bool booleanize() const;

    // Equal type and equal value; containers compare their contents, objects
    // their identity, floats by value (so NaN differs from itself).
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }
    // Key equality of dictionaries: like ==, except that floats compare by
    // bits, so a NaN key can be found again.
    bool hash_compare(const Variant& other) const;
    std::size_t hash() const;

    // The value as text, the way the engine prints it: "Nil"-values print as
    // "<null>", floats with at least one decimal ("1.0", "0.25"), vectors as
    // "(x, y)", arrays as "[a, b]", dictionaries as "{ k: v }", objects as
    // "<Class#id>".
    String stringify() const;

private:
    Storage data_;
};

struct VariantHasher {
    std::size_t operator()(const Variant& v) const { return v.hash(); }
};
struct VariantKeyEqual {
    bool operator()(const Variant& a, const Variant& b) const { return a.hash_compare(b); }
};

}  // namespace engine

#include "engine/variant/variant_cast.hpp"
