// Registers the display controls (panels, colour and texture rectangles,
// rich text) with ClassDB when it is first used, each after its base.
#include "engine/gui/color_rect.hpp"
#include "engine/gui/panel.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/object/class_db.hpp"

namespace engine {

namespace {

template <class T>
void register_once() {
    if (!ClassDB::class_exists(T::get_class_static())) ClassDB::register_engine_class<T>();
}

void register_display_control_classes() {
    register_once<Panel>();
    register_once<ColorRect>();
    register_once<TextureRect>();
    register_once<RichTextLabel>();
}

const EngineClassRegistrar kRegisterDisplayControlClasses(&register_display_control_classes);

}  // namespace

}  // namespace engine
