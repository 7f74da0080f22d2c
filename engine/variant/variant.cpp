/*
 * Implements the operations that depend on which type a Variant holds: truth, equality, hashing
 * and text, plus the slot that keeps an object inside one. Each of them visits the stored value
 * and picks a branch by its type at compile time; equality, hashing and text also recurse into
 * containers, with a depth count that stops endless nesting. Equality and hashing must change
 * together, because values that hash_compare() calls equal have to hash alike.
 */
#include "engine/variant/variant.hpp"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/object/object.hpp"
#include "engine/object/ref_counted.hpp"

namespace engine {

// ---- ObjectSlot ---------------------------------------------------------

ObjectSlot::ObjectSlot(Object* object) {
    if (!object) return;
    id_ = object->get_instance_id();
    // Only a RefCounted object gets an owning pointer and one reference from this slot; any other
    // object is remembered by id alone, so the slot does not keep it alive.
    if (auto* counted = dynamic_cast<RefCounted*>(object)) {
        strong_ = counted;
        strong_->reference();
    }
}

ObjectSlot::ObjectSlot(const ObjectSlot& other) : id_(other.id_), strong_(other.strong_) {
    if (strong_) strong_->reference();
}

// Emptying the source passes its reference on without touching the count, and leaves its
// destructor nothing to release.
ObjectSlot::ObjectSlot(ObjectSlot&& other) noexcept
    : id_(std::exchange(other.id_, ObjectId{})), strong_(std::exchange(other.strong_, nullptr)) {}

// The parameter is already a copy or a moved value, so after the swap it carries this slot's
// former object and releases it on return. Self-assignment works too, as the copy holds its own
// reference.
ObjectSlot& ObjectSlot::operator=(ObjectSlot other) noexcept {
    std::swap(id_, other.id_);
    std::swap(strong_, other.strong_);
    return *this;
}

ObjectSlot::~ObjectSlot() {
    if (strong_ && strong_->unreference()) {
        std::unique_ptr<RefCounted> last(strong_);
    }
}

// An owned object can be returned directly, as this slot's reference keeps it alive; an id must be
// looked up each time because the object may have been freed since.
Object* ObjectSlot::get() const {
    if (strong_) return strong_;
    return ObjectDB::get_instance(id_);
}

// ---- helpers ------------------------------------------------------------

namespace detail {

std::string expected_message(const char* expected, const Variant& got) {
    if (got.get_type() == Variant::OBJECT && !got.get_object()) {
        return fmt::format("expected {}, got a freed object", expected);
    }
    if (Object* object = got.get_object()) {
        return fmt::format("expected {}, got {}", expected, object->get_class().str());
    }
    return fmt::format("expected {}, got {}", expected, got.type_name());
}

float narrow_to_float(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // Half a unit in the last place above the largest float: from there on
    // round-to-nearest gives infinity.
    constexpr double kOverflow = kMax + 0x1p103;
    // Explicit limits are needed because converting a double outside float's range is undefined in
    // C++. 3.5e38 becomes infinity here, while a value just above the largest float rounds back
    // down to it. NaN fails all four tests and passes through the cast.
    if (value >= kOverflow) return std::numeric_limits<float>::infinity();
    if (value <= -kOverflow) return -std::numeric_limits<float>::infinity();
    if (value > kMax) return std::numeric_limits<float>::max();
    if (value < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

}  // namespace detail

namespace {

constexpr int kMaxDepth = 64;

std::size_t mix(std::size_t h, std::size_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

std::size_t hash_float(double d) {
    if (d == 0.0) d = 0.0;  // -0.0 and 0.0 hash alike
    // NaN has many bit patterns but hash_compare() treats them as one value, so they need one
    // hash.
    if (std::isnan(d)) return 0x7ff8;
    return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(d));
}

std::size_t hash_float(float f) { return hash_float(static_cast<double>(f)); }

std::string format_real(double d) {
    // These two tests must come first: "inf" and "nan" hold neither "." nor "e" and would get ".0"
    // added.
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    std::string s = fmt::format("{}", d);
    // Marks a whole number as a float: digits such as "5" become "5.0", while an exponent form is
    // left as it is.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// A separate overload, because widening first would print 0.1f as 0.10000000149011612 instead of
// 0.1.
std::string format_real(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    std::string s = fmt::format("{}", f);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

// ---- Variant ------------------------------------------------------------

Variant::Variant(const Object* object) {
    // A null pointer stores no slot, so the Variant does not count as a freed object.
    if (object) data_ = ObjectSlot(const_cast<Object*>(object));
}

const char* Variant::type_name(Type type) {
    switch (type) {
        case NIL: return "Nil";
        case BOOL: return "bool";
        case INT: return "int";
        case FLOAT: return "float";
        case STRING: return "String";
        case VECTOR2: return "Vector2";
        case RECT2: return "Rect2";
        case TRANSFORM2D: return "Transform2D";
        case COLOR: return "Color";
        case STRING_NAME: return "StringName";
        case NODE_PATH: return "NodePath";
        case OBJECT: return "Object";
        case CALLABLE: return "Callable";
        case DICTIONARY: return "Dictionary";
        case ARRAY: return "Array";
        case PACKED_BYTE_ARRAY: return "PackedByteArray";
        case PACKED_INT32_ARRAY: return "PackedInt32Array";
        case PACKED_INT64_ARRAY: return "PackedInt64Array";
        case PACKED_FLOAT32_ARRAY: return "PackedFloat32Array";
        case PACKED_FLOAT64_ARRAY: return "PackedFloat64Array";
        case PACKED_STRING_ARRAY: return "PackedStringArray";
        case PACKED_VECTOR2_ARRAY: return "PackedVector2Array";
        case PACKED_COLOR_ARRAY: return "PackedColorArray";
        case TYPE_MAX: break;
    }
    return "<invalid type>";
}

// Null means either no object or a freed one; is_freed_object() tells the two apart.
Object* Variant::get_object() const {
    const ObjectSlot* slot = get_if<ObjectSlot>();
    return slot ? slot->get() : nullptr;
}

ObjectId Variant::get_object_id() const {
    const ObjectSlot* slot = get_if<ObjectSlot>();
    return slot ? slot->id() : ObjectId{};
}

bool Variant::is_freed_object() const {
    const ObjectSlot* slot = get_if<ObjectSlot>();
    return slot && slot->get() == nullptr;
}

bool Variant::booleanize() const {
    return std::visit(
        [](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return false;
            } else if constexpr (std::is_same_v<T, bool>) {
                return v;
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
                return v != 0;
            } else if constexpr (std::is_same_v<T, ObjectSlot>) {
                return v.get() != nullptr;
            } else if constexpr (std::is_same_v<T, StringName>) {
                return !v.empty();
            } else if constexpr (std::is_same_v<T, NodePath>) {
                return !v.is_empty();
            } else if constexpr (std::is_same_v<T, Callable>) {
                return !v.is_null();
            } else if constexpr (std::is_same_v<T, Array> || std::is_same_v<T, Dictionary>) {
                return !v.is_empty();
            } else if constexpr (requires { v.empty(); }) {
                return !v.empty();
            } else {
                // The remaining types are false when they equal their default value. For
                // Transform2D that is the identity, not an all-zero transform.
                return !(v == T{});
            }
        },
        data_);
}

namespace {

bool equal(const Variant& a, const Variant& b, bool bitwise_floats, int depth);

bool equal_floats(double x, double y, bool bitwise) {
    // With the flag set, two NaNs match whatever their bits; it is no bit comparison, as -0.0 and
    // 0.0 still match.
    if (bitwise) return (std::isnan(x) && std::isnan(y)) || x == y;
    return x == y;
}

}  // namespace

bool Variant::operator==(const Variant& other) const { return equal(*this, other, false, 0); }

// NaN equals NaN here, unlike in operator==, so a float NaN can be found again by its hash.
bool Variant::hash_compare(const Variant& other) const { return equal(*this, other, true, 0); }

namespace {

bool equal(const Variant& a, const Variant& b, bool bitwise, int depth) {
    // No conversion takes place, so int 1 never equals float 1.0. The visitor also relies on this
    // test, as it dereferences b's value as a's type.
    if (a.get_type() != b.get_type()) return false;
    // Past the limit, values of the same type pass as equal, so two distinct arrays that each hold
    // only themselves compare equal after 65 levels instead of recursing forever.
    if (depth > kMaxDepth) return true;
    return std::visit(
        [&](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const T& y = *b.get_if<T>();
            if constexpr (std::is_same_v<T, double>) {
                return equal_floats(x, y, bitwise);
            } else if constexpr (std::is_same_v<T, Array>) {
                // Shared storage is equal without a look at the elements, so an array holding NaN
                // equals itself even under operator==.
                if (x.is_same(y)) return true;
                if (x.size() != y.size()) return false;
                for (std::size_t i = 0; i < x.size(); ++i) {
                    if (!equal(x[i], y[i], bitwise, depth + 1)) return false;
                }
                return true;
            } else if constexpr (std::is_same_v<T, Dictionary>) {
                if (x.is_same(y)) return true;
                if (x.size() != y.size()) return false;
                for (const auto& [key, value] : x) {
                    // With equal sizes and unique keys, checking x's keys in y covers both
                    // directions. has() comes first so that get() is asked only for keys that
                    // exist.
                    if (!y.has(key) || !equal(value, y.get(key), bitwise, depth + 1)) return false;
                }
                return true;
            } else {
                return x == y;
            }
        },
        a.storage());
}

std::size_t hash_of(const Variant& v, int depth) {
    // Starting from the type gives int 1 and float 1.0 different starting points. Past the depth
    // limit the type alone is the hash, in step with equal(), which then compares nothing but the
    // type.
    std::size_t h = std::hash<int>{}(v.get_type());
    if (depth > kMaxDepth) return h;
    return std::visit(
        [&](const auto& x) -> std::size_t {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return h;
            } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t>) {
                return mix(h, std::hash<T>{}(x));
            } else if constexpr (std::is_same_v<T, double>) {
                return mix(h, hash_float(x));
            } else if constexpr (std::is_same_v<T, String>) {
                return mix(h, std::hash<String>{}(x));
            } else if constexpr (std::is_same_v<T, Vector2>) {
                return mix(mix(h, hash_float(x.x)), hash_float(x.y));
            } else if constexpr (std::is_same_v<T, Rect2>) {
                h = mix(mix(h, hash_float(x.position.x)), hash_float(x.position.y));
                return mix(mix(h, hash_float(x.size.x)), hash_float(x.size.y));
            } else if constexpr (std::is_same_v<T, Transform2D>) {
                for (Vector2 c : {x.x, x.y, x.origin}) h = mix(mix(h, hash_float(c.x)), hash_float(c.y));
                return h;
            } else if constexpr (std::is_same_v<T, Color>) {
                for (float c : {x.r, x.g, x.b, x.a}) h = mix(h, hash_float(c));
                return h;
            } else if constexpr (std::is_same_v<T, StringName> || std::is_same_v<T, NodePath> ||
                                 std::is_same_v<T, Callable>) {
                return mix(h, x.hash());
            } else if constexpr (std::is_same_v<T, ObjectSlot>) {
                // The id stays the same when the object is freed, so the hash does too.
                return mix(h, std::hash<ObjectId>{}(x.id()));
            } else if constexpr (std::is_same_v<T, Array>) {
                for (const Variant& e : x) h = mix(h, hash_of(e, depth + 1));
                return h;
            } else if constexpr (std::is_same_v<T, Dictionary>) {
                // Order-independent, like the equality.
                std::size_t sum = 0;
                for (const auto& [key, value] : x) {
                    // Key and value are mixed before the sum so that {a: 1, b: 2} and {a: 2, b: 1}
                    // add up from different pairs; summing them separately would give both the
                    // same hash.
                    sum += mix(hash_of(key, depth + 1), hash_of(value, depth + 1));
                }
                return mix(h, sum);
            } else {
                // Packed arrays.
                for (const auto& e : x) {
                    using E = std::decay_t<decltype(e)>;
                    if constexpr (std::is_same_v<E, float> || std::is_same_v<E, double>) {
                        h = mix(h, hash_float(e));
                    } else if constexpr (std::is_same_v<E, Vector2>) {
                        h = mix(mix(h, hash_float(e.x)), hash_float(e.y));
                    } else if constexpr (std::is_same_v<E, Color>) {
                        for (float c : {e.r, e.g, e.b, e.a}) h = mix(h, hash_float(c));
                    } else {
                        h = mix(h, std::hash<E>{}(e));
                    }
                }
                return h;
            }
        },
        v.storage());
}

std::string stringify(const Variant& v, int depth);

std::string join_packed(const auto& list) {
    std::string out = "[";
    bool first = true;
    for (const auto& e : list) {
        if (!first) out += ", ";
        first = false;
        // Depth 1 is enough here, as a packed element is never a container that could nest
        // further.
        out += stringify(Variant(e), 1);
    }
    return out + "]";
}

std::string stringify(const Variant& v, int depth) {
    // An array holding only itself prints 65 opening brackets, for depths 0 to 64, then "..." and
    // the closing ones.
    if (depth > kMaxDepth) return "...";
    return std::visit(
        [&](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "<null>";
            } else if constexpr (std::is_same_v<T, bool>) {
                return x ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return fmt::format("{}", x);
            } else if constexpr (std::is_same_v<T, double>) {
                return format_real(x);
            } else if constexpr (std::is_same_v<T, String>) {
                // Strings get no quotes, even inside containers: an array of "a" and 1 prints as
                // [a, 1].
                return x;
            } else if constexpr (std::is_same_v<T, Vector2>) {
                return fmt::format("({}, {})", format_real(x.x), format_real(x.y));
            } else if constexpr (std::is_same_v<T, Rect2>) {
                return fmt::format("[P: ({}, {}), S: ({}, {})]", format_real(x.position.x),
                                   format_real(x.position.y), format_real(x.size.x),
                                   format_real(x.size.y));
            } else if constexpr (std::is_same_v<T, Transform2D>) {
                return fmt::format("[X: ({}, {}), Y: ({}, {}), O: ({}, {})]", format_real(x.x.x),
                                   format_real(x.x.y), format_real(x.y.x), format_real(x.y.y),
                                   format_real(x.origin.x), format_real(x.origin.y));
            } else if constexpr (std::is_same_v<T, Color>) {
                return fmt::format("({}, {}, {}, {})", format_real(x.r), format_real(x.g),
                                   format_real(x.b), format_real(x.a));
            } else if constexpr (std::is_same_v<T, StringName>) {
                return x.str();
            } else if constexpr (std::is_same_v<T, NodePath>) {
                return x.to_string();
            } else if constexpr (std::is_same_v<T, ObjectSlot>) {
                Object* object = x.get();
                if (!object) return "<Freed Object>";
                return fmt::format("<{}#{}>", object->get_class().str(), x.id().value());
            } else if constexpr (std::is_same_v<T, Callable>) {
                return x.describe();
            } else if constexpr (std::is_same_v<T, Array>) {
                std::string out = "[";
                for (std::size_t i = 0; i < x.size(); ++i) {
                    if (i > 0) out += ", ";
                    out += stringify(x[i], depth + 1);
                }
                return out + "]";
            } else if constexpr (std::is_same_v<T, Dictionary>) {
                if (x.is_empty()) return "{  }";
                std::string out = "{ ";
                bool first = true;
                for (const auto& [key, value] : x) {
                    if (!first) out += ", ";
                    first = false;
                    out += stringify(key, depth + 1) + ": " + stringify(value, depth + 1);
                }
                return out + " }";
            } else {
                return join_packed(x);
            }
        },
        v.storage());
}

}  // namespace

// The result follows the current content, so changing a container changes its hash, and names hash
// by address, so it is not fit for storage between runs.
std::size_t Variant::hash() const { return hash_of(*this, 0); }

// The engine:: prefix is needed because the plain name would find this member function and not the
// helper.
String Variant::stringify() const { return engine::stringify(*this, 0); }

}  // namespace engine
