#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

// The field lists behind every record that travels. A record names its
// fields once, in wire order, and its encoder, decoder, equality and text
// form are all derived from that one list, so they cannot drift apart:
//
//     struct SlotLike {
//         std::string def_id;
//         std::uint32_t quantity = 0;
//         VX_WIRE_RECORD(SlotLike, def_id, quantity)
//     };
//
// Types declared elsewhere get their list from outside, at namespace scope
// in vx: VX_WIRE_RECORD_OF(ShipLoadout, ship_def_id, ...). Payload-free
// tagged unions are enums declared with VX_WIRE_ENUM (or listed for an
// existing enum with VX_WIRE_ENUM_OF), whose enumerator names are also their
// text. Tagged unions with payloads are a std::variant of records, either
// bare or as the single member `value` of a wrapper struct; the variant
// index is the wire tag.

namespace vx {

// One field of a record: its name (for the text form) and its member.
template <class Record, class Member>
struct WireField {
    std::string_view name;
    Member Record::*member;
};

template <class Record, class Member>
constexpr WireField<Record, Member> wire_field(std::string_view name, Member Record::*member) {
    return {name, member};
}

// The unqualified part of a type name as written, "IdOwner::Player" -> "Player".
constexpr std::string_view wire_short_name(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Field lists given from outside the type.
template <class T>
struct WireRecordOf;

// Names of the enumerators of a payload-free tagged union, in tag order.
template <class E>
struct WireEnumOf;

template <class T>
concept WireIntrusiveRecord = requires {
    {T::vx_wire_fields()};
    { T::vx_wire_name } -> std::convertible_to<std::string_view>;
};

template <class T>
concept WireExternalRecord = requires {
    {WireRecordOf<T>::fields()};
    { WireRecordOf<T>::name } -> std::convertible_to<std::string_view>;
};

template <class T>
concept WireRecord = WireIntrusiveRecord<T> || WireExternalRecord<T>;

template <class E>
concept WireEnum = std::is_enum_v<E> && requires {
    { WireEnumOf<E>::names.size() } -> std::convertible_to<std::size_t>;
};

template <class T>
struct IsStdVariant : std::false_type {};
template <class... A>
struct IsStdVariant<std::variant<A...>> : std::true_type {};

// A wrapper struct whose one member `value` is the variant of alternatives.
template <class T>
concept WireUnionWrapper = !WireRecord<T> && requires(const T& t) {
    requires IsStdVariant<std::remove_cvref_t<decltype(t.value)>>::value;
};

namespace wire_detail {

// Counts the members of an aggregate by how many initialisers it accepts.
struct AnyInit {
    template <class T>
    operator T() const;  // NOLINT: converts to any member type, never defined
};

template <class T, class... Inits>
constexpr std::size_t aggregate_arity() {
    if constexpr (requires { T{Inits{}..., AnyInit{}}; }) {
        return aggregate_arity<T, Inits..., AnyInit>();
    } else {
        return sizeof...(Inits);
    }
}

}  // namespace wire_detail

template <WireRecord T>
constexpr auto wire_record_fields() {
    constexpr auto fields = [] {
        if constexpr (WireIntrusiveRecord<T>) {
            return T::vx_wire_fields();
        } else {
            return WireRecordOf<T>::fields();
        }
    }();
    // A member left out of the list would silently never travel.
    if constexpr (std::is_aggregate_v<T>) {
        static_assert(wire_detail::aggregate_arity<T>() == std::tuple_size_v<decltype(fields)>,
                      "the wire field list must name every member of the record");
    }
    return fields;
}

template <WireRecord T>
constexpr std::string_view wire_record_name() {
    if constexpr (WireIntrusiveRecord<T>) {
        return T::vx_wire_name;
    } else {
        return WireRecordOf<T>::name;
    }
}

template <WireEnum E>
constexpr std::size_t wire_enum_count() {
    return WireEnumOf<E>::names.size();
}

template <WireEnum E>
constexpr std::string_view wire_enum_name(E value) {
    const auto index = static_cast<std::size_t>(value);
    return index < wire_enum_count<E>() ? WireEnumOf<E>::names[index] : std::string_view("?");
}

template <class E, std::size_t N>
constexpr bool wire_enum_values_in_order(const std::array<E, N>& values) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(values[i]) != i) return false;
    }
    return true;
}

// Field-by-field equality over the field list.
template <WireRecord T>
constexpr bool wire_fields_equal(const T& a, const T& b) {
    return std::apply(
        [&](const auto&... field) { return ((a.*field.member == b.*field.member) && ...); },
        wire_record_fields<T>());
}

}  // namespace vx

// Expansion helpers: VX_WIRE_FOR_EACH(macro, ctx, a, b, c) gives
// macro(ctx, a), macro(ctx, b), macro(ctx, c), for up to 256 items.
#define VX_WIRE_PARENS ()
#define VX_WIRE_EXPAND(...) \
    VX_WIRE_EXPAND4(VX_WIRE_EXPAND4(VX_WIRE_EXPAND4(VX_WIRE_EXPAND4(__VA_ARGS__))))
#define VX_WIRE_EXPAND4(...) \
    VX_WIRE_EXPAND3(VX_WIRE_EXPAND3(VX_WIRE_EXPAND3(VX_WIRE_EXPAND3(__VA_ARGS__))))
#define VX_WIRE_EXPAND3(...) \
    VX_WIRE_EXPAND2(VX_WIRE_EXPAND2(VX_WIRE_EXPAND2(VX_WIRE_EXPAND2(__VA_ARGS__))))
#define VX_WIRE_EXPAND2(...) \
    VX_WIRE_EXPAND1(VX_WIRE_EXPAND1(VX_WIRE_EXPAND1(VX_WIRE_EXPAND1(__VA_ARGS__))))
#define VX_WIRE_EXPAND1(...) __VA_ARGS__
#define VX_WIRE_FOR_EACH(macro, ctx, ...) \
    __VA_OPT__(VX_WIRE_EXPAND(VX_WIRE_FOR_EACH_STEP(macro, ctx, __VA_ARGS__)))
#define VX_WIRE_FOR_EACH_STEP(macro, ctx, first, ...) \
    macro(ctx, first) __VA_OPT__(, VX_WIRE_FOR_EACH_AGAIN VX_WIRE_PARENS(macro, ctx, __VA_ARGS__))
#define VX_WIRE_FOR_EACH_AGAIN() VX_WIRE_FOR_EACH_STEP

#define VX_WIRE_FIELD_ENTRY(Type, name) ::vx::wire_field(#name, &Type::name)
#define VX_WIRE_NAME_ENTRY(Type, name) std::string_view(#name)
#define VX_WIRE_VALUE_ENTRY(Type, name) Type::name

// Inside a record: its name and its fields in wire order, plus equality.
#define VX_WIRE_RECORD(Type, ...)                                                                  \
    static constexpr std::string_view vx_wire_name = ::vx::wire_short_name(#Type);                 \
    static constexpr auto vx_wire_fields() {                                                       \
        return std::tuple{VX_WIRE_FOR_EACH(VX_WIRE_FIELD_ENTRY, Type __VA_OPT__(, ) __VA_ARGS__)}; \
    }                                                                                              \
    friend bool operator==(const Type& a, const Type& b) {                                         \
        return ::vx::wire_fields_equal(a, b);                                                      \
    }

// At namespace scope in vx: the field list of a type declared elsewhere.
// The type keeps its own equality.
#define VX_WIRE_RECORD_OF(Type, ...)                                                     \
    template <>                                                                          \
    struct WireRecordOf<Type> {                                                          \
        static constexpr std::string_view name = ::vx::wire_short_name(#Type);           \
        static constexpr auto fields() {                                                 \
            return std::tuple{                                                           \
                VX_WIRE_FOR_EACH(VX_WIRE_FIELD_ENTRY, Type __VA_OPT__(, ) __VA_ARGS__)}; \
        }                                                                                \
    }

// At namespace scope in vx: a payload-free tagged union, tags 0, 1, ... in
// the order given, whose enumerator names are its text.
#define VX_WIRE_ENUM(Type, ...)                                       \
    enum class Type : std::uint8_t { __VA_ARGS__ };                   \
    template <>                                                       \
    struct WireEnumOf<Type> {                                         \
        static constexpr std::array names{                            \
            VX_WIRE_FOR_EACH(VX_WIRE_NAME_ENTRY, Type, __VA_ARGS__)}; \
    }

// At namespace scope in vx: the tag order of an enum declared elsewhere,
// checked against its values.
#define VX_WIRE_ENUM_OF(Type, ...)                                     \
    template <>                                                        \
    struct WireEnumOf<Type> {                                          \
        static constexpr std::array names{                             \
            VX_WIRE_FOR_EACH(VX_WIRE_NAME_ENTRY, Type, __VA_ARGS__)};  \
        static constexpr std::array values{                            \
            VX_WIRE_FOR_EACH(VX_WIRE_VALUE_ENTRY, Type, __VA_ARGS__)}; \
        static_assert(::vx::wire_enum_values_in_order(values),         \
                      "enumerators must be listed in tag order");      \
    }
