#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/image/texture_2d.hpp"
#include "engine/object/class_db.hpp"
#include "engine/object/ref.hpp"
#include "engine/resource/resource.hpp"
#include "engine/text/font.hpp"
#include "engine/theme/style_box.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/string_name.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

// The six kinds of theme item, with the engine's DataType numbering.
enum ThemeDataType : std::int64_t {
    THEME_DATA_TYPE_COLOR = 0,
    THEME_DATA_TYPE_CONSTANT = 1,
    THEME_DATA_TYPE_FONT = 2,
    THEME_DATA_TYPE_FONT_SIZE = 3,
    THEME_DATA_TYPE_ICON = 4,
    THEME_DATA_TYPE_STYLEBOX = 5,
    THEME_DATA_TYPE_MAX = 6,
};

// Whether `value` may be stored as an item of `kind`: a Color for colours,
// an int for constants and font sizes, a Font, Texture2D or StyleBox object
// for the others. Nil fits nothing (it means "remove" to the callers).
bool theme_value_fits(ThemeDataType kind, const Variant& value);
// "color", "constant", ... for messages.
const char* theme_data_type_name(ThemeDataType kind);
// Font sizes are whole pixels in 1..1024.
std::int64_t clamp_font_size(std::int64_t size);

// A table of the look of controls: colours, constants, fonts, font sizes,
// icons and styles, each under a theme type (a control class name such as
// "Label") and an item name ("font_color"). Controls look an item up under
// their class and then its bases, so a "BoxContainer" separation serves
// "VBoxContainer" too unless that has its own.
class Theme : public Resource {
    VX_CLASS(Theme, Resource)

  public:
    Color get_color(const StringName& name, const StringName& theme_type) const;
    void set_color(const StringName& name, const StringName& theme_type, Color color);
    bool has_color(const StringName& name, const StringName& theme_type) const;
    std::int64_t get_constant(const StringName& name, const StringName& theme_type) const;
    void set_constant(const StringName& name, const StringName& theme_type, std::int64_t constant);
    bool has_constant(const StringName& name, const StringName& theme_type) const;
    Ref<Font> get_font(const StringName& name, const StringName& theme_type) const;
    void set_font(const StringName& name, const StringName& theme_type, const Ref<Font>& font);
    bool has_font(const StringName& name, const StringName& theme_type) const;
    // Stored clamped to 1..1024.
    std::int64_t get_font_size(const StringName& name, const StringName& theme_type) const;
    void set_font_size(const StringName& name, const StringName& theme_type, std::int64_t size);
    bool has_font_size(const StringName& name, const StringName& theme_type) const;
    Ref<Texture2D> get_icon(const StringName& name, const StringName& theme_type) const;
    void set_icon(const StringName& name, const StringName& theme_type, const Ref<Texture2D>& icon);
    bool has_icon(const StringName& name, const StringName& theme_type) const;
    Ref<StyleBox> get_stylebox(const StringName& name, const StringName& theme_type) const;
    void set_stylebox(const StringName& name, const StringName& theme_type,
                      const Ref<StyleBox>& style);
    bool has_stylebox(const StringName& name, const StringName& theme_type) const;

    // The font and size used where no item names one; -1 / null when unset.
    std::int64_t get_default_font_size() const { return default_font_size_; }
    void set_default_font_size(std::int64_t size);
    Ref<Font> get_default_font() const { return default_font_; }
    void set_default_font(const Ref<Font>& font) { default_font_ = font; }

    // The item of `kind` exactly under `theme_type`, or nullptr.
    const Variant* find_item(ThemeDataType kind, const StringName& name,
                             const StringName& theme_type) const;
    // Sets (or with nil removes) an item; a value that does not fit the kind
    // is refused with an error.
    void set_item(ThemeDataType kind, const StringName& name, const StringName& theme_type,
                  const Variant& value);

    static void _bind_methods(ClassBuilder<Theme>& c);

  private:
    using NameMap = std::unordered_map<StringName, Variant>;
    using TypeMap = std::unordered_map<StringName, NameMap>;
    TypeMap items_[THEME_DATA_TYPE_MAX];
    std::int64_t default_font_size_ = -1;
    Ref<Font> default_font_;
};

// The theme types an item of `theme_type` is looked up under, nearest first:
// the type itself, then its registered base classes.
std::vector<StringName> theme_type_chain(const StringName& theme_type);

// Calls `visit` with each type of `theme_type_chain`, nearest first, until
// it returns true; true when one did. Most items are found on the first
// type or two, so a lookup seldom walks the whole class chain.
template <class Visit>
bool visit_theme_type_chain(const StringName& theme_type, Visit&& visit) {
    if (visit(theme_type)) return true;
    if (!ClassDB::class_exists(theme_type)) return false;
    // Bounded by the class depth; the guard only protects against a cycle
    // that the registry itself would never build.
    std::size_t depth = 1;
    for (StringName base = ClassDB::get_parent_class(theme_type); !base.empty() && depth < 64;
         base = ClassDB::get_parent_class(base), ++depth) {
        if (visit(base)) return true;
    }
    return false;
}

}  // namespace engine
