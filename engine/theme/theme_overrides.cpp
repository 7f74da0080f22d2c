/*
 * Maps theme item kinds to property path prefixes and back, both ways through one table indexed by
 * ThemeDataType, so its entries must follow the enum's values.
 */
#include "engine/theme/theme_overrides.hpp"

namespace engine {

namespace {

constexpr std::string_view kPrefixes[THEME_DATA_TYPE_MAX] = {
    "theme_override_colors/",     "theme_override_constants/", "theme_override_fonts/",
    "theme_override_font_sizes/", "theme_override_icons/",     "theme_override_styles/",
};

}  // namespace

std::string_view theme_override_prefix(ThemeDataType kind) { return kPrefixes[kind]; }

std::optional<ThemeOverridePath> parse_theme_override_path(std::string_view property) {
    for (std::int64_t kind = 0; kind < THEME_DATA_TYPE_MAX; ++kind) {
        const std::string_view prefix = kPrefixes[kind];
        // The strict size test rejects a bare prefix such as "theme_override_fonts/", so a parsed
        // name has at least one character.
        if (property.size() > prefix.size() && property.starts_with(prefix)) {
            return ThemeOverridePath{static_cast<ThemeDataType>(kind),
                                     StringName(property.substr(prefix.size()))};
        }
    }
    return std::nullopt;
}

}  // namespace engine
