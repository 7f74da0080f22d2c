#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>

#include "engine/theme/theme.hpp"
#include "engine/variant/string_name.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

// One theme override path, "theme_override_<kind>/<name>": the kind and the
// item name.
struct ThemeOverridePath {
    ThemeDataType kind = THEME_DATA_TYPE_COLOR;
    StringName name;
};

// The prefix of each kind's override paths ("theme_override_colors/", ...).
std::string_view theme_override_prefix(ThemeDataType kind);
// The kind and name of an override path; nothing for any other property
// name (an empty item name included).
std::optional<ThemeOverridePath> parse_theme_override_path(std::string_view property);

// A control's own theme items, which win over every theme: per kind, item
// name to value. Values always fit their kind.
struct ThemeOverrides {
    std::unordered_map<StringName, Variant> items[THEME_DATA_TYPE_MAX];

    const Variant* find(ThemeDataType kind, const StringName& name) const {
        auto it = items[kind].find(name);
        return it == items[kind].end() ? nullptr : &it->second;
    }
};

}  // namespace engine
