/*
 * Keeps theme items as Variants in one table per kind, keyed by theme type and then by item name.
 * Every write goes through set_item, which checks the value against the kind, and that check is
 * what lets the typed getters unwrap a found item without testing its type. Lookups in the table
 * match the exact theme type; walking up the base classes is left to callers, with
 * theme_type_chain giving the order. The default font and size are held outside the table, and the
 * item getters do not fall back to them.
 */
#include "engine/theme/theme.hpp"

#include <algorithm>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

// Shared by fonts, icons and styles, the kinds held as objects. A missing item gives an empty Ref,
// and a stored one has already passed the same cast in theme_value_fits.
template <class T>
Ref<T> object_item(const Variant* value) {
    if (!value) return {};
    return Ref<T>(cast_to<T>(value->get_object()));
}

}  // namespace

// The switch names every enumerator and has no default, so a compiler can warn when a new kind is
// not handled. THEME_DATA_TYPE_MAX and numbers outside the enum end at false.
bool theme_value_fits(ThemeDataType kind, const Variant& value) {
    switch (kind) {
        case THEME_DATA_TYPE_COLOR:
            return value.get_type() == Variant::COLOR;
        case THEME_DATA_TYPE_CONSTANT:
        case THEME_DATA_TYPE_FONT_SIZE:
            // The type must match exactly: a float such as 16.0 is refused, not rounded.
            return value.get_type() == Variant::INT;
        case THEME_DATA_TYPE_FONT:
            return cast_to<Font>(value.get_object()) != nullptr;
        case THEME_DATA_TYPE_ICON:
            return cast_to<Texture2D>(value.get_object()) != nullptr;
        case THEME_DATA_TYPE_STYLEBOX:
            return cast_to<StyleBox>(value.get_object()) != nullptr;
        case THEME_DATA_TYPE_MAX:
            break;
    }
    return false;
}

// The names are indexed by kind, so their order must follow the enum: 3 gives "font size". The
// lower bound is tested because the enum's underlying type is signed.
const char* theme_data_type_name(ThemeDataType kind) {
    static constexpr const char* kNames[] = {"color", "constant", "font", "font size", "icon", "style box"};
    return kind >= 0 && kind < THEME_DATA_TYPE_MAX ? kNames[kind] : "item";
}

// The explicit template argument lets the int literals convert; deduction would fail where int64_t
// and int differ. 0 gives 1 and 5000 gives 1024.
std::int64_t clamp_font_size(std::int64_t size) { return std::clamp<std::int64_t>(size, 1, 1024); }

// Uses find at both levels, so a lookup adds no empty entries. The pointer refers into the table:
// it survives later insertions but dangles once that item is removed. The kind is used as an index
// unchecked and must be below THEME_DATA_TYPE_MAX.
const Variant* Theme::find_item(ThemeDataType kind, const StringName& name,
                                const StringName& theme_type) const {
    const TypeMap& types = items_[kind];
    auto type = types.find(theme_type);
    if (type == types.end()) return nullptr;
    auto item = type->second.find(name);
    return item == type->second.end() ? nullptr : &item->second;
}

void Theme::set_item(ThemeDataType kind, const StringName& name, const StringName& theme_type,
                     const Variant& value) {
    // Nil must be handled before the fit test, which would otherwise report a removal as a wrong
    // type.
    if (value.is_nil()) {
        // Looking the type up with find keeps a removal from creating it. A type whose last name
        // is erased stays as an empty map, which find_item treats like a missing one.
        auto type = items_[kind].find(theme_type);
        if (type != items_[kind].end()) type->second.erase(name);
        return;
    }
    // A refused value leaves any earlier item of that name in place.
    if (!theme_value_fits(kind, value)) {
        push_error(std::string("Theme::set_item: '") + name.str() + "' of '" + theme_type.str() +
                   "' needs a " + theme_data_type_name(kind) + ", got " + value.type_name());
        return;
    }
    Variant stored = value;
    // The dereference relies on the fit test above having proved an int. Clamping here covers
    // direct callers of set_item as well as set_font_size.
    if (kind == THEME_DATA_TYPE_FONT_SIZE) stored = clamp_font_size(*value.get_if<std::int64_t>());
    // The subscripts create the type and name when they are new and replace the old value
    // otherwise.
    items_[kind][theme_type][name] = std::move(stored);
}

// A missing item gives a default Color, which could equally have been stored; has_color tells the
// two apart.
Color Theme::get_color(const StringName& name, const StringName& theme_type) const {
    const Variant* item = find_item(THEME_DATA_TYPE_COLOR, name, theme_type);
    return item ? *item->get_if<Color>() : Color();
}
// A Color never becomes a nil Variant, so this cannot remove an item; that takes set_item with
// nil.
void Theme::set_color(const StringName& name, const StringName& theme_type, Color color) {
    set_item(THEME_DATA_TYPE_COLOR, name, theme_type, color);
}
bool Theme::has_color(const StringName& name, const StringName& theme_type) const {
    return find_item(THEME_DATA_TYPE_COLOR, name, theme_type) != nullptr;
}

// 0 is also a valid constant, so use has_constant to tell a missing item from a stored 0.
std::int64_t Theme::get_constant(const StringName& name, const StringName& theme_type) const {
    const Variant* item = find_item(THEME_DATA_TYPE_CONSTANT, name, theme_type);
    return item ? *item->get_if<std::int64_t>() : 0;
}
void Theme::set_constant(const StringName& name, const StringName& theme_type, std::int64_t constant) {
    set_item(THEME_DATA_TYPE_CONSTANT, name, theme_type, constant);
}
bool Theme::has_constant(const StringName& name, const StringName& theme_type) const {
    return find_item(THEME_DATA_TYPE_CONSTANT, name, theme_type) != nullptr;
}

Ref<Font> Theme::get_font(const StringName& name, const StringName& theme_type) const {
    return object_item<Font>(find_item(THEME_DATA_TYPE_FONT, name, theme_type));
}
void Theme::set_font(const StringName& name, const StringName& theme_type, const Ref<Font>& font) {
    set_item(THEME_DATA_TYPE_FONT, name, theme_type, Variant(font));
}
bool Theme::has_font(const StringName& name, const StringName& theme_type) const {
    return find_item(THEME_DATA_TYPE_FONT, name, theme_type) != nullptr;
}

// -1 lies outside the stored range of 1..1024, so here the result alone shows that the item is
// missing.
std::int64_t Theme::get_font_size(const StringName& name, const StringName& theme_type) const {
    const Variant* item = find_item(THEME_DATA_TYPE_FONT_SIZE, name, theme_type);
    return item ? *item->get_if<std::int64_t>() : -1;
}
void Theme::set_font_size(const StringName& name, const StringName& theme_type, std::int64_t size) {
    set_item(THEME_DATA_TYPE_FONT_SIZE, name, theme_type, size);
}
bool Theme::has_font_size(const StringName& name, const StringName& theme_type) const {
    return find_item(THEME_DATA_TYPE_FONT_SIZE, name, theme_type) != nullptr;
}

Ref<Texture2D> Theme::get_icon(const StringName& name, const StringName& theme_type) const {
    return object_item<Texture2D>(find_item(THEME_DATA_TYPE_ICON, name, theme_type));
}
void Theme::set_icon(const StringName& name, const StringName& theme_type, const Ref<Texture2D>& icon) {
    set_item(THEME_DATA_TYPE_ICON, name, theme_type, Variant(icon));
}
bool Theme::has_icon(const StringName& name, const StringName& theme_type) const {
    return find_item(THEME_DATA_TYPE_ICON, name, theme_type) != nullptr;
}

Ref<StyleBox> Theme::get_stylebox(const StringName& name, const StringName& theme_type) const {
    return object_item<StyleBox>(find_item(THEME_DATA_TYPE_STYLEBOX, name, theme_type));
}
void Theme::set_stylebox(const StringName& name, const StringName& theme_type,
                         const Ref<StyleBox>& style) {
    set_item(THEME_DATA_TYPE_STYLEBOX, name, theme_type, Variant(style));
}
bool Theme::has_stylebox(const StringName& name, const StringName& theme_type) const {
    return find_item(THEME_DATA_TYPE_STYLEBOX, name, theme_type) != nullptr;
}

// The test for 0 or less must precede the clamp, which would turn the unset marker -1 into a size
// of 1. So 0 gives -1 and 2000 gives 1024.
void Theme::set_default_font_size(std::int64_t size) {
    default_font_size_ = size <= 0 ? -1 : clamp_font_size(size);
}

// Collects the same walk that lookups use, so the two cannot disagree on order. The result holds
// at least the type itself, even when it is not a registered class, and at most 64 entries.
std::vector<StringName> theme_type_chain(const StringName& theme_type) {
    std::vector<StringName> chain;
    visit_theme_type_chain(theme_type, [&chain](const StringName& type) {
        // Returning false keeps the walk going; true would end the list after the first type.
        chain.push_back(type);
        return false;
    });
    return chain;
}

// Only the typed accessors and the defaults are registered. find_item and set_item are not, so
// removal with nil is not among the bound methods.
void Theme::_bind_methods(ClassBuilder<Theme>& c) {
    c.doc("A table of colours, constants, fonts, font sizes, icons and styles by control type.");
    c.method("get_color", &Theme::get_color, {"name", "theme_type"});
    c.method("set_color", &Theme::set_color, {"name", "theme_type", "color"});
    c.method("has_color", &Theme::has_color, {"name", "theme_type"});
    c.method("get_constant", &Theme::get_constant, {"name", "theme_type"});
    c.method("set_constant", &Theme::set_constant, {"name", "theme_type", "constant"});
    c.method("has_constant", &Theme::has_constant, {"name", "theme_type"});
    c.method("get_font", &Theme::get_font, {"name", "theme_type"});
    c.method("set_font", &Theme::set_font, {"name", "theme_type", "font"});
    c.method("has_font", &Theme::has_font, {"name", "theme_type"});
    c.method("get_font_size", &Theme::get_font_size, {"name", "theme_type"});
    c.method("set_font_size", &Theme::set_font_size, {"name", "theme_type", "font_size"});
    c.method("has_font_size", &Theme::has_font_size, {"name", "theme_type"});
    c.method("get_icon", &Theme::get_icon, {"name", "theme_type"});
    c.method("set_icon", &Theme::set_icon, {"name", "theme_type", "texture"});
    c.method("has_icon", &Theme::has_icon, {"name", "theme_type"});
    c.method("get_stylebox", &Theme::get_stylebox, {"name", "theme_type"});
    c.method("set_stylebox", &Theme::set_stylebox, {"name", "theme_type", "texture"});
    c.method("has_stylebox", &Theme::has_stylebox, {"name", "theme_type"});
    c.method("get_default_font_size", &Theme::get_default_font_size);
    c.method("set_default_font_size", &Theme::set_default_font_size, {"font_size"});
    // The defaults can be properties because their accessors need no item name or theme type. This
    // one reads -1 while unset.
    c.property("default_font_size", "get_default_font_size", "set_default_font_size").exported();
    c.method("get_default_font", &Theme::get_default_font);
    c.method("set_default_font", &Theme::set_default_font, {"font"});
    c.property("default_font", "get_default_font", "set_default_font").exported();
}

}  // namespace engine
