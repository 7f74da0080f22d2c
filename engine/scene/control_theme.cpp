// Control's theme items: its own overrides, the override properties and the
// lookup through the default theme.
#include <string>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/resource/dynamic_property_registry.hpp"
#include "engine/scene/control.hpp"
#include "engine/theme/default_theme.hpp"

namespace engine {

namespace {

// Turns a theme item into a typed Ref. A null pointer, which is how find_theme_item reports a
// missing item, gives an empty Ref, so callers can test is_valid() alone.
template <class T>
Ref<T> as_ref(const Variant* value) {
    return value ? Ref<T>(cast_to<T>(value->get_object())) : Ref<T>();
}

}  // namespace

// The one place where overrides change: the add and remove methods and _set all end here. A
// non-nil value must already have the type that kind calls for; _set checks this, and the typed
// add methods ensure it by their signatures. Listeners hear of a change through
// theme_changed_internal, which runs only when the stored items really differ afterwards.
void Control::set_theme_override(ThemeDataType kind, const StringName& name, const Variant& value) {
    auto& items = theme_overrides_.items[kind];
    // Nil and an object value without an object both mean removal, so an empty font, stylebox or
    // icon is not kept as an override that would hide the theme's item.
    if (value.is_nil() || (value.get_type() == Variant::OBJECT && !value.get_object())) {
        // Nothing was stored under this name, so nothing has changed and the notice is skipped.
        if (items.erase(name) == 0) return;
    } else {
        Variant stored = value;
        // The size is clamped before it is compared, so two requests that clamp to the same size
        // count as equal and the second causes no notice. The dereference needs a value that holds
        // an std::int64_t.
        if (kind == THEME_DATA_TYPE_FONT_SIZE) stored = clamp_font_size(*value.get_if<std::int64_t>());
        // try_emplace leaves an existing entry untouched and copies stored only into a new one, so
        // stored can still be compared and moved below.
        auto [it, added] = items.try_emplace(name, stored);
        if (!added) {
            if (it->second == stored) return;
            it->second = std::move(stored);
        }
    }
    theme_changed_internal();
}

// Searches this node's overrides first, then the default theme along the chain of types. The
// result points at the stored item and is null when nothing was found; the getters copy from it at
// once rather than keep the pointer.
const Variant* Control::find_theme_item(ThemeDataType kind, const StringName& name,
                                        const StringName& theme_type) const {
    const StringName own = get_class();
    // Overrides belong to the node's own class. On a Button, an empty type and "Button" both see
    // them, while asking for "Label" goes straight to the theme.
    if (theme_type.empty() || theme_type == own) {
        if (const Variant* item = theme_overrides_.find(kind, name)) return item;
    }
    const Theme& theme = *get_default_theme();
    const Variant* found = nullptr;
    // An empty type starts the chain at the node's own class. The callback returns true on a hit
    // to end the walk; found is assigned on each visit, so the first type that has the item
    // decides.
    visit_theme_type_chain(theme_type.empty() ? own : theme_type, [&](const StringName& type) {
        found = theme.find_item(kind, name, type);
        return found != nullptr;
    });
    return found;
}

// Gives three answers: nullopt when the property is no override path and someone else may handle
// it, false when the path fits but the value does not, and true when the value was taken.
std::optional<bool> Control::_set(const StringName& property, const Variant& value) {
    const std::optional<ThemeOverridePath> path = parse_theme_override_path(property.str());
    if (!path) return std::nullopt;
    // Nil skips the type check because it clears the override, whatever its kind.
    if (!value.is_nil() && !theme_value_fits(path->kind, value)) {
        push_error(get_class().str() + "::set: '" + property.str() + "' needs a " +
                   theme_data_type_name(path->kind) + ", got " + value.type_name());
        return false;
    }
    set_theme_override(path->kind, path->name, value);
    return true;
}

// Answers true for any well-formed override path, even when no override is set; value is then nil.
// Only this node's overrides are read, so an item that comes from the theme also shows as nil
// here.
bool Control::_get(const StringName& property, Variant& value) const {
    const std::optional<ThemeOverridePath> path = parse_theme_override_path(property.str());
    if (!path) return false;
    const Variant* item = theme_overrides_.find(path->kind, path->name);
    value = item ? *item : Variant();
    return true;
}

// ---- overrides ----

void Control::add_theme_color_override(const StringName& name, Color color) {
    set_theme_override(THEME_DATA_TYPE_COLOR, name, color);
}
// Constants are stored as given; only font sizes are clamped on the way in.
void Control::add_theme_constant_override(const StringName& name, std::int64_t constant) {
    set_theme_override(THEME_DATA_TYPE_CONSTANT, name, constant);
}
// An empty Ref removes the override instead of storing it, and the stylebox and icon versions do
// the same.
void Control::add_theme_font_override(const StringName& name, const Ref<Font>& font) {
    set_theme_override(THEME_DATA_TYPE_FONT, name, Variant(font));
}
// The size read back may differ from the one passed in, since set_theme_override clamps it.
void Control::add_theme_font_size_override(const StringName& name, std::int64_t font_size) {
    set_theme_override(THEME_DATA_TYPE_FONT_SIZE, name, font_size);
}
void Control::add_theme_stylebox_override(const StringName& name, const Ref<StyleBox>& stylebox) {
    set_theme_override(THEME_DATA_TYPE_STYLEBOX, name, Variant(stylebox));
}
void Control::add_theme_icon_override(const StringName& name, const Ref<Texture2D>& texture) {
    set_theme_override(THEME_DATA_TYPE_ICON, name, Variant(texture));
}

// The empty braces make a nil Variant, which set_theme_override takes as a request to erase.
// Removing an override that was never set does nothing. The other remove methods work the same
// way.
void Control::remove_theme_color_override(const StringName& name) {
    set_theme_override(THEME_DATA_TYPE_COLOR, name, {});
}
void Control::remove_theme_constant_override(const StringName& name) {
    set_theme_override(THEME_DATA_TYPE_CONSTANT, name, {});
}
void Control::remove_theme_font_override(const StringName& name) {
    set_theme_override(THEME_DATA_TYPE_FONT, name, {});
}
void Control::remove_theme_font_size_override(const StringName& name) {
    set_theme_override(THEME_DATA_TYPE_FONT_SIZE, name, {});
}
void Control::remove_theme_stylebox_override(const StringName& name) {
    set_theme_override(THEME_DATA_TYPE_STYLEBOX, name, {});
}
void Control::remove_theme_icon_override(const StringName& name) {
    set_theme_override(THEME_DATA_TYPE_ICON, name, {});
}

// Looks at this node's overrides alone, unlike has_theme_color, which also searches the default
// theme. The same holds for the other override queries.
bool Control::has_theme_color_override(const StringName& name) const {
    return theme_overrides_.find(THEME_DATA_TYPE_COLOR, name) != nullptr;
}
bool Control::has_theme_constant_override(const StringName& name) const {
    return theme_overrides_.find(THEME_DATA_TYPE_CONSTANT, name) != nullptr;
}
bool Control::has_theme_font_override(const StringName& name) const {
    return theme_overrides_.find(THEME_DATA_TYPE_FONT, name) != nullptr;
}
bool Control::has_theme_font_size_override(const StringName& name) const {
    return theme_overrides_.find(THEME_DATA_TYPE_FONT_SIZE, name) != nullptr;
}
bool Control::has_theme_stylebox_override(const StringName& name) const {
    return theme_overrides_.find(THEME_DATA_TYPE_STYLEBOX, name) != nullptr;
}
bool Control::has_theme_icon_override(const StringName& name) const {
    return theme_overrides_.find(THEME_DATA_TYPE_ICON, name) != nullptr;
}

// ---- lookup ----

Color Control::get_theme_color(const StringName& name, const StringName& theme_type) const {
    const Variant* item = find_theme_item(THEME_DATA_TYPE_COLOR, name, theme_type);
    // Relies on each item of the color kind holding a Color, as the pointer from get_if is not
    // tested. A missing item gives a default Color.
    return item ? *item->get_if<Color>() : Color();
}
// A missing constant reads as 0, the same as a stored 0; has_theme_constant tells the two apart.
std::int64_t Control::get_theme_constant(const StringName& name, const StringName& theme_type) const {
    const Variant* item = find_theme_item(THEME_DATA_TYPE_CONSTANT, name, theme_type);
    return item ? *item->get_if<std::int64_t>() : 0;
}
// Falls back in steps: the item found by name, then the default theme's own default font, then the
// built-in fallback font.
Ref<Font> Control::get_theme_font(const StringName& name, const StringName& theme_type) const {
    Ref<Font> font = as_ref<Font>(find_theme_item(THEME_DATA_TYPE_FONT, name, theme_type));
    return font.is_valid() ? font : get_theme_default_font();
}
// Follows the same steps as get_theme_font, but falls back only when no item exists; an item that
// was found is returned without a further check of its size.
std::int64_t Control::get_theme_font_size(const StringName& name, const StringName& theme_type) const {
    const Variant* item = find_theme_item(THEME_DATA_TYPE_FONT_SIZE, name, theme_type);
    return item ? *item->get_if<std::int64_t>() : get_theme_default_font_size();
}
// Has no theme-wide default to try, so a missing stylebox goes directly to the fallback.
Ref<StyleBox> Control::get_theme_stylebox(const StringName& name, const StringName& theme_type) const {
    Ref<StyleBox> style = as_ref<StyleBox>(find_theme_item(THEME_DATA_TYPE_STYLEBOX, name, theme_type));
    return style.is_valid() ? style : theme_fallback_stylebox();
}
// The one object getter without a fallback: a missing icon gives an empty Ref, which the caller
// has to handle.
Ref<Texture2D> Control::get_theme_icon(const StringName& name, const StringName& theme_type) const {
    return as_ref<Texture2D>(find_theme_item(THEME_DATA_TYPE_ICON, name, theme_type));
}

// Reports whether the lookup finds an item, not whether the getter returns something usable.
// has_theme_font can be false while get_theme_font still returns the default font.
bool Control::has_theme_color(const StringName& name, const StringName& theme_type) const {
    return find_theme_item(THEME_DATA_TYPE_COLOR, name, theme_type) != nullptr;
}
bool Control::has_theme_constant(const StringName& name, const StringName& theme_type) const {
    return find_theme_item(THEME_DATA_TYPE_CONSTANT, name, theme_type) != nullptr;
}
bool Control::has_theme_font(const StringName& name, const StringName& theme_type) const {
    return find_theme_item(THEME_DATA_TYPE_FONT, name, theme_type) != nullptr;
}
bool Control::has_theme_font_size(const StringName& name, const StringName& theme_type) const {
    return find_theme_item(THEME_DATA_TYPE_FONT_SIZE, name, theme_type) != nullptr;
}
bool Control::has_theme_stylebox(const StringName& name, const StringName& theme_type) const {
    return find_theme_item(THEME_DATA_TYPE_STYLEBOX, name, theme_type) != nullptr;
}
bool Control::has_theme_icon(const StringName& name, const StringName& theme_type) const {
    return find_theme_item(THEME_DATA_TYPE_ICON, name, theme_type) != nullptr;
}

Ref<Font> Control::get_theme_default_font() const {
    Ref<Font> font = get_default_theme()->get_default_font();
    return font.is_valid() ? font : theme_fallback_font();
}

// A size of zero or less counts as not set, so the fallback size is used in its place.
std::int64_t Control::get_theme_default_font_size() const {
    const std::int64_t size = get_default_theme()->get_default_font_size();
    return size > 0 ? size : theme_fallback_font_size();
}

void Control::bind_theme_methods(ClassBuilder<Control>& c) {
    // The override paths are answered by _set/_get rather than registered one
    // by one; declaring their prefixes lets scene files set any item name.
    for (std::int64_t kind = 0; kind < THEME_DATA_TYPE_MAX; ++kind) {
        DynamicPropertyRegistry::add_prefix(Control::get_class_static(),
                                            theme_override_prefix(static_cast<ThemeDataType>(kind)));
    }
    c.method("add_theme_color_override", &Control::add_theme_color_override, {"name", "color"});
    c.method("add_theme_constant_override", &Control::add_theme_constant_override, {"name", "constant"});
    c.method("add_theme_font_override", &Control::add_theme_font_override, {"name", "font"});
    c.method("add_theme_font_size_override", &Control::add_theme_font_size_override, {"name", "font_size"});
    c.method("add_theme_stylebox_override", &Control::add_theme_stylebox_override, {"name", "stylebox"});
    c.method("add_theme_icon_override", &Control::add_theme_icon_override, {"name", "texture"});
    c.method("remove_theme_color_override", &Control::remove_theme_color_override, {"name"});
    c.method("remove_theme_constant_override", &Control::remove_theme_constant_override, {"name"});
    c.method("remove_theme_font_override", &Control::remove_theme_font_override, {"name"});
    c.method("remove_theme_font_size_override", &Control::remove_theme_font_size_override, {"name"});
    c.method("remove_theme_stylebox_override", &Control::remove_theme_stylebox_override, {"name"});
    c.method("remove_theme_icon_override", &Control::remove_theme_icon_override, {"name"});
    c.method("has_theme_color_override", &Control::has_theme_color_override, {"name"});
    c.method("has_theme_constant_override", &Control::has_theme_constant_override, {"name"});
    c.method("has_theme_font_override", &Control::has_theme_font_override, {"name"});
    c.method("has_theme_font_size_override", &Control::has_theme_font_size_override, {"name"});
    c.method("has_theme_stylebox_override", &Control::has_theme_stylebox_override, {"name"});
    c.method("has_theme_icon_override", &Control::has_theme_icon_override, {"name"});
    // An empty type is the default, so a call with just a name takes the branch of find_theme_item
    // that starts at the node's own class and includes its overrides.
    const Variant no_type = StringName();
    c.method("get_theme_color", &Control::get_theme_color, {"name", "theme_type"}).defaults({no_type});
    c.method("get_theme_constant", &Control::get_theme_constant, {"name", "theme_type"}).defaults({no_type});
    c.method("get_theme_font", &Control::get_theme_font, {"name", "theme_type"}).defaults({no_type});
    c.method("get_theme_font_size", &Control::get_theme_font_size, {"name", "theme_type"}).defaults({no_type});
    c.method("get_theme_stylebox", &Control::get_theme_stylebox, {"name", "theme_type"}).defaults({no_type});
    c.method("get_theme_icon", &Control::get_theme_icon, {"name", "theme_type"}).defaults({no_type});
    c.method("has_theme_color", &Control::has_theme_color, {"name", "theme_type"}).defaults({no_type});
    c.method("has_theme_constant", &Control::has_theme_constant, {"name", "theme_type"}).defaults({no_type});
    c.method("has_theme_font", &Control::has_theme_font, {"name", "theme_type"}).defaults({no_type});
    c.method("has_theme_font_size", &Control::has_theme_font_size, {"name", "theme_type"}).defaults({no_type});
    c.method("has_theme_stylebox", &Control::has_theme_stylebox, {"name", "theme_type"}).defaults({no_type});
    c.method("has_theme_icon", &Control::has_theme_icon, {"name", "theme_type"}).defaults({no_type});
    c.method("get_theme_default_font", &Control::get_theme_default_font);
    c.method("get_theme_default_font_size", &Control::get_theme_default_font_size);
}

}  // namespace engine
