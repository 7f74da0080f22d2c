// Registers the theme's resource classes with ClassDB when it is first used,
// each after its base. Other registrars may bring the shared bases along.
#include "engine/object/class_db.hpp"
#include "engine/text/font_file.hpp"
#include "engine/theme/style_box_empty.hpp"
#include "engine/theme/style_box_flat.hpp"
#include "engine/theme/style_box_texture.hpp"
#include "engine/theme/theme.hpp"

namespace engine {

namespace {

template <class T>
void register_once() {
    if (!ClassDB::class_exists(T::get_class_static())) ClassDB::register_engine_class<T>();
}

void register_theme_classes() {
    register_once<Theme>();
    register_once<StyleBox>();
    register_once<StyleBoxEmpty>();
    register_once<StyleBoxFlat>();
    register_once<StyleBoxTexture>();
    register_once<FontFile>();
}

const EngineClassRegistrar kRegisterThemeClasses(&register_theme_classes);

}  // namespace

}  // namespace engine
