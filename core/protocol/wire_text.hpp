#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/protocol/wire_codec.hpp"
#include "core/protocol/wire_fields.hpp"

// The text form of any wire value, for logs: a record is its name and its
// fields, `LoginOk { player_id: 7, ... }` (a record without fields is its
// name alone); a tagged union is its alternative; an enum its enumerator
// name; strings are quoted and escaped; an absent optional is `none`; lists
// are `[a, b]`, maps `{k: v}`; byte lists show their first bytes in hex
// and their length. Credentials are shown as <hidden>.

namespace vx {

inline constexpr std::size_t kWireTextMaxBytes = 32;

// Fields that carry credentials (passwords, log-in tokens). Their values
// never appear in a text form, which ends up in logs; only whether an
// optional one is present does.
inline constexpr std::string_view kWireSecretFields[] = {
    "password", "old_password", "new_password", "squad_password", "token", "zone_token"};
inline constexpr std::string_view kWireHiddenText = "<hidden>";

constexpr bool wire_is_secret_field(std::string_view name) {
    for (const std::string_view secret : kWireSecretFields) {
        if (name == secret) return true;
    }
    return false;
}

template <class T>
void wire_append_text(std::string& out, const T& value);

template <class T>
void wire_append_field_text(std::string& out, std::string_view name, const T& value) {
    if (!wire_is_secret_field(name)) {
        wire_append_text(out, value);
    } else if constexpr (wire_detail::IsOptional<T>::value) {
        out += value ? kWireHiddenText : std::string_view("none");
    } else {
        out += kWireHiddenText;
    }
}

template <class T>
void wire_append_text(std::string& out, const T& value) {
    using namespace wire_detail;
    auto sink = std::back_inserter(out);
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>) {
        fmt::format_to(sink, "{}", static_cast<int>(value));
    } else if constexpr (std::is_integral_v<T> || std::is_same_v<T, float>) {
        fmt::format_to(sink, "{}", value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        fmt::format_to(sink, "{:?}", value);
    } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
        out += '<';
        for (std::size_t i = 0; i < value.size() && i < kWireTextMaxBytes; ++i) {
            fmt::format_to(sink, "{:02x}", value[i]);
        }
        if (value.size() > kWireTextMaxBytes) out += "...";
        fmt::format_to(sink, " ({} bytes)>", value.size());
    } else if constexpr (IsOptional<T>::value) {
        if (value) {
            wire_append_text(out, *value);
        } else {
            out += "none";
        }
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ", ";
            first = false;
            wire_append_text(out, element);
        }
        out += ']';
    } else if constexpr (MapLike<T>) {
        out += '{';
        bool first = true;
        for (const auto& [key, mapped] : value) {
            if (!first) out += ", ";
            first = false;
            wire_append_text(out, key);
            out += ": ";
            wire_append_text(out, mapped);
        }
        out += '}';
    } else if constexpr (WireEnum<T>) {
        out += wire_enum_name(value);
    } else if constexpr (IsStdVariant<T>::value) {
        std::visit([&out](const auto& alternative) { wire_append_text(out, alternative); }, value);
    } else if constexpr (WireUnionWrapper<T>) {
        wire_append_text(out, value.value);
    } else if constexpr (WireRecord<T>) {
        out += wire_record_name<T>();
        constexpr auto fields = wire_record_fields<T>();
        if constexpr (std::tuple_size_v < decltype(fields) >> 0) {
            out += " { ";
            bool first = true;
            const auto append_field = [&](const auto& field) {
                if (!first) out += ", ";
                first = false;
                out += field.name;
                out += ": ";
                wire_append_field_text(out, field.name, value.*field.member);
            };
            std::apply([&](const auto&... field) { (append_field(field), ...); }, fields);
            out += " }";
        }
    } else {
        static_assert(kNoWireForm<T>, "this type has no text form");
    }
}

template <class T>
std::string wire_text(const T& value) {
    std::string out;
    wire_append_text(out, value);
    return out;
}

// The name of the alternative a tagged union holds: the wire variant name.
template <class T>
std::string_view wire_variant_name(const T& value) {
    if constexpr (WireUnionWrapper<T>) {
        return wire_variant_name(value.value);
    } else {
        static_assert(IsStdVariant<T>::value, "not a tagged union");
        return std::visit(
            [](const auto& alternative) {
                return wire_record_name<std::decay_t<decltype(alternative)>>();
            },
            value);
    }
}

}  // namespace vx
