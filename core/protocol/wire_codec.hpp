#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/protocol/wire_fields.hpp"
#include "core/protocol/wire_reader.hpp"
#include "core/protocol/wire_result.hpp"
#include "core/protocol/wire_writer.hpp"

// The encoder and decoder of every wire type, derived from the C++ type:
//
//   bool, u8, i8            one raw byte
//   u16, u32, u64           LEB128 varint (at most 3, 5, 10 bytes)
//   i32, i64                zigzag, then varint
//   float                   four bytes, little-endian, bit for bit
//   std::string             length, then UTF-8 bytes
//   std::vector<uint8_t>    count, then raw bytes
//   std::optional<T>        0, or 1 and the value
//   std::vector<T>          count, then each element
//   std::array<T, N>        the N elements, no count
//   maps                    count, then key and value of each entry
//   enums (VX_WIRE_ENUM)    the tag as a u32 varint
//   std::variant / unions   the index as a u32 varint, then the alternative
//   records                 their fields in list order
//
// A type that needs a form of its own specialises WireCodec<T> with
// `static void write(WireWriter&, const T&)` and
// `static WireStatus read(WireReader&, T&)`.

namespace vx {

template <class T>
struct WireCodec;

template <class T>
concept WireCustomCodec = requires(WireWriter& w, WireReader& r, const T& in, T& out) {
    WireCodec<T>::write(w, in);
    { WireCodec<T>::read(r, out) } -> std::same_as<WireStatus>;
};

// No up-front reservation for a list or map ever covers more than this much
// element storage, whatever count the input declares.
inline constexpr std::size_t kWireReserveCapBytes = std::size_t{1} << 20;

namespace wire_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class T>
concept MapLike = requires(T& m, typename T::key_type k, typename T::mapped_type v) {
    typename T::key_type;
    typename T::mapped_type;
    m.insert_or_assign(std::move(k), std::move(v));
    m.clear();
};

template <class>
inline constexpr bool kNoWireForm = false;

template <class E>
std::size_t reserve_count(std::uint64_t count) {
    constexpr std::uint64_t cap = std::max<std::uint64_t>(1, kWireReserveCapBytes / sizeof(E));
    return static_cast<std::size_t>(std::min(count, cap));
}

template <class Int>
VX_WIRE_INLINE WireStatus assign(WireResult<Int> result, Int& out) {
    if (!result) return result.error();
    out = *result;
    return {};
}

}  // namespace wire_detail

template <class T>
void wire_write(WireWriter& w, const T& value);
template <class T>
WireStatus wire_read(WireReader& r, T& out);

namespace wire_detail {

template <class T>
inline constexpr bool kScalar =
    std::is_same_v<T, bool> || std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t> ||
    std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::uint32_t> ||
    std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int32_t> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, float>;

template <class T>
VX_WIRE_INLINE void write_scalar(WireWriter& w, T value) {
    if constexpr (std::is_same_v<T, bool>) {
        w.write_bool(value);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        w.write_u8(value);
    } else if constexpr (std::is_same_v<T, std::int8_t>) {
        w.write_i8(value);
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        w.write_u16(value);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        w.write_u32(value);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        w.write_u64(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        w.write_i32(value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        w.write_i64(value);
    } else {
        w.write_f32(value);
    }
}

template <class T>
VX_WIRE_INLINE WireStatus read_scalar(WireReader& r, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        return assign(r.read_bool(), out);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return assign(r.read_u8(), out);
    } else if constexpr (std::is_same_v<T, std::int8_t>) {
        return assign(r.read_i8(), out);
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return assign(r.read_u16(), out);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return assign(r.read_u32(), out);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return assign(r.read_u64(), out);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return assign(r.read_i32(), out);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return assign(r.read_i64(), out);
    } else {
        return assign(r.read_f32(), out);
    }
}

// Whether a type is small enough to be read in place wherever it occurs:
// scalars, and identities and other records and unions of a few small
// parts. Inlining those keeps the generated decoders flat, without
// expanding whole messages into every caller.
template <class T>
constexpr bool is_small();

template <class T, std::size_t... I>
constexpr bool small_alternatives(std::index_sequence<I...>) {
    return (is_small<std::variant_alternative_t<I, T>>() && ...);
}

template <class T>
constexpr bool is_small() {
    if constexpr (WireCustomCodec<T>) {
        return false;
    } else if constexpr (kScalar<T>) {
        return true;
    } else if constexpr (IsStdVariant<T>::value) {
        return std::variant_size_v<T> <= 8 &&
               small_alternatives<T>(std::make_index_sequence<std::variant_size_v<T>>{});
    } else if constexpr (WireUnionWrapper<T>) {
        return is_small<std::remove_cvref_t<decltype(std::declval<T&>().value)>>();
    } else if constexpr (WireRecord<T>) {
        return std::apply(
            [](const auto&... field) {
                return sizeof...(field) <= 3 &&
                       (is_small<
                            std::remove_cvref_t<decltype(std::declval<T&>().*field.member)>>() &&
                        ...);
            },
            wire_record_fields<T>());
    } else {
        return false;
    }
}

template <class T>
VX_WIRE_INLINE WireStatus read_value(WireReader& r, T& out);

template <class T, std::size_t... I>
VX_WIRE_INLINE WireStatus read_fields(WireReader& r, T& out, std::index_sequence<I...>) {
    [[maybe_unused]] constexpr auto fields = wire_record_fields<T>();
    WireStatus status;
    (void)((status = read_value(r, out.*(std::get<I>(fields).member))) && ...);
    return status;
}

template <class T>
VX_WIRE_INLINE WireStatus read_record(WireReader& r, T& out) {
    constexpr std::size_t count = std::tuple_size_v<decltype(wire_record_fields<T>())>;
    return read_fields(r, out, std::make_index_sequence<count>{});
}

// Reads the alternative `index` into `out`. Small unions (identities,
// channels) test the index in turn, which the compiler folds into the
// caller; large ones go through a table of readers.
template <class Variant, std::size_t... I>
VX_WIRE_INLINE WireStatus read_alternative(WireReader& r, Variant& out, std::size_t index,
                                           std::index_sequence<I...>) {
    if constexpr (sizeof...(I) <= 8) {
        WireStatus status;
        (void)((index == I ? (status = read_value(r, out.template emplace<I>()), true) : false) ||
               ...);
        return status;
    } else {
        using Reader = WireStatus (*)(WireReader&, Variant&);
        static constexpr Reader readers[] = {[](WireReader& rr, Variant& v) -> WireStatus {
            return wire_read(rr, v.template emplace<I>());
        }...};
        return readers[index](r, out);
    }
}

template <class Variant>
VX_WIRE_INLINE WireStatus read_variant(WireReader& r, Variant& out) {
    constexpr std::size_t size = std::variant_size_v<Variant>;
    auto index = r.read_variant_index();
    if (!index) return index.error();
    if (*index >= size) return WireError::Kind::DecodeOther;
    return read_alternative(r, out, *index, std::make_index_sequence<size>{});
}

template <class T>
VX_WIRE_INLINE void write_value(WireWriter& w, const T& value) {
    if constexpr (kScalar<T> && !WireCustomCodec<T>) {
        write_scalar(w, value);
    } else {
        wire_write(w, value);
    }
}

// The nested values of a record, list or union: small ones in place,
// everything else through the general routine.
template <class T>
VX_WIRE_INLINE WireStatus read_value(WireReader& r, T& out) {
    if constexpr (!is_small<T>()) {
        return wire_read(r, out);
    } else if constexpr (kScalar<T>) {
        return read_scalar(r, out);
    } else if constexpr (IsStdVariant<T>::value) {
        return read_variant(r, out);
    } else if constexpr (WireUnionWrapper<T>) {
        return read_variant(r, out.value);
    } else {
        return read_record(r, out);
    }
}

}  // namespace wire_detail

template <class T>
void wire_write(WireWriter& w, const T& value) {
    using namespace wire_detail;
    if constexpr (WireCustomCodec<T>) {
        WireCodec<T>::write(w, value);
    } else if constexpr (kScalar<T>) {
        write_scalar(w, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.write_string(value);
    } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
        w.write_bytes(value);
    } else if constexpr (IsOptional<T>::value) {
        w.write_option_tag(value.has_value());
        if (value) write_value(w, *value);
    } else if constexpr (IsVector<T>::value) {
        w.write_count(value.size());
        for (const auto& element : value) write_value(w, element);
    } else if constexpr (IsArray<T>::value) {
        for (const auto& element : value) write_value(w, element);
    } else if constexpr (MapLike<T>) {
        w.write_count(value.size());
        for (const auto& [key, mapped] : value) {
            write_value(w, key);
            write_value(w, mapped);
        }
    } else if constexpr (WireEnum<T>) {
        w.write_variant_index(static_cast<std::uint32_t>(value));
    } else if constexpr (IsStdVariant<T>::value) {
        w.write_variant_index(static_cast<std::uint32_t>(value.index()));
        std::visit([&w](const auto& alternative) { wire_write(w, alternative); }, value);
    } else if constexpr (WireUnionWrapper<T>) {
        wire_write(w, value.value);
    } else if constexpr (WireRecord<T>) {
        std::apply([&](const auto&... field) { (write_value(w, value.*field.member), ...); },
                   wire_record_fields<T>());
    } else {
        static_assert(kNoWireForm<T>, "this type has no wire form");
    }
}

template <class T>
WireStatus wire_read(WireReader& r, T& out) {
    using namespace wire_detail;
    if constexpr (WireCustomCodec<T>) {
        return WireCodec<T>::read(r, out);
    } else if constexpr (kScalar<T>) {
        return read_scalar(r, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return r.read_string_into(out);
    } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
        return r.read_bytes_into(out);
    } else if constexpr (IsOptional<T>::value) {
        auto present = r.read_option_tag();
        if (!present) return present.error();
        if (!*present) {
            out.reset();
            return {};
        }
        return read_value(r, out.emplace());
    } else if constexpr (IsVector<T>::value) {
        using Element = typename T::value_type;
        auto count = r.read_count();
        if (!count) return count.error();
        out.clear();
        // Every element takes at least one byte, so a count beyond the
        // remaining input cannot be real: reserve nothing for it.
        if (*count <= r.remaining()) out.reserve(reserve_count<Element>(*count));
        for (std::uint64_t i = 0; i < *count; ++i) {
            if (auto status = read_value(r, out.emplace_back()); !status) return status;
        }
        return {};
    } else if constexpr (IsArray<T>::value) {
        for (auto& element : out) {
            if (auto status = read_value(r, element); !status) return status;
        }
        return {};
    } else if constexpr (MapLike<T>) {
        using Key = typename T::key_type;
        using Mapped = typename T::mapped_type;
        auto count = r.read_count();
        if (!count) return count.error();
        out.clear();
        // As for lists: a count the remaining input cannot hold gets no room.
        if constexpr (requires { out.reserve(std::size_t{}); }) {
            if (*count <= r.remaining()) out.reserve(reserve_count<std::pair<Key, Mapped>>(*count));
        }
        for (std::uint64_t i = 0; i < *count; ++i) {
            Key key{};
            Mapped mapped{};
            if (auto status = read_value(r, key); !status) return status;
            if (auto status = read_value(r, mapped); !status) return status;
            out.insert_or_assign(std::move(key), std::move(mapped));
        }
        return {};
    } else if constexpr (WireEnum<T>) {
        auto index = r.read_variant_index();
        if (!index) return index.error();
        if (*index >= wire_enum_count<T>()) return WireError::Kind::DecodeOther;
        out = static_cast<T>(*index);
        return {};
    } else if constexpr (IsStdVariant<T>::value) {
        return read_variant(r, out);
    } else if constexpr (WireUnionWrapper<T>) {
        return wire_read(r, out.value);
    } else if constexpr (WireRecord<T>) {
        return read_record(r, out);
    } else {
        static_assert(kNoWireForm<T>, "this type has no wire form");
        return {};
    }
}

// Room a new byte list starts with: most messages fit, so encoding one
// allocates once.
inline constexpr std::size_t kWireEncodeInitialCapacity = 128;

// A whole value into a new byte list.
template <class T>
std::vector<std::uint8_t> wire_encode(const T& value) {
    WireWriter writer(kWireEncodeInitialCapacity);
    wire_write(writer, value);
    return writer.take_bytes();
}

namespace wire_detail {

// A whole tagged union read straight into the result: the tag picks the
// alternative, which is built in place and filled, with no default value
// made first and no move afterwards.
template <class T, std::size_t... I>
WireResult<T> decode_union(WireReader& r, std::index_sequence<I...>) {
    auto index = r.read_variant_index();
    if (!index) return index.error();
    if (*index >= sizeof...(I)) return WireError::Kind::DecodeOther;
    using Decoder = WireResult<T> (*)(WireReader&);
    static constexpr Decoder decoders[] = {[](WireReader& rr) -> WireResult<T> {
        WireResult<T> result(std::in_place, std::in_place_index<I>);
        auto& alternative = *std::get_if<I>(&result->value);
        using Alternative = std::remove_cvref_t<decltype(alternative)>;
        WireStatus status;
        if constexpr (WireRecord<Alternative> && !WireCustomCodec<Alternative>) {
            status = read_record(rr, alternative);  // the message's own reader, flat
        } else {
            status = read_value(rr, alternative);
        }
        if (!status) result.fail(status.error());
        return result;
    }...};
    return decoders[*index](r);
}

}  // namespace wire_detail

// One value from the start of `bytes`; whatever follows it is not looked
// at. On failure nothing of the value is returned, only the first error.
template <class T>
WireResult<T> wire_decode(std::span<const std::uint8_t> bytes) {
    WireReader reader(bytes);
    if constexpr (WireUnionWrapper<T> && std::is_constructible_v<T, std::in_place_index_t<0>>) {
        constexpr std::size_t size = std::variant_size_v<decltype(T::value)>;
        return wire_detail::decode_union<T>(reader, std::make_index_sequence<size>{});
    } else {
        WireResult<T> result(std::in_place);
        if (auto status = wire_read(reader, *result); !status) result.fail(status.error());
        return result;
    }
}

}  // namespace vx
