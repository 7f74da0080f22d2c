// Registers the input controls (buttons, the line edit and the spin box) with ClassDB when
// it is first used, each after its base.
#include "engine/gui/base_button.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/spin_box.hpp"
#include "engine/gui/texture_button.hpp"
#include "engine/object/class_db.hpp"

namespace engine {

namespace {

template <class T>
void register_once() {
    if (!ClassDB::class_exists(T::get_class_static())) ClassDB::register_engine_class<T>();
}

void register_input_control_classes() {
    register_once<BaseButton>();
    register_once<Button>();
    register_once<TextureButton>();
    register_once<LineEdit>();
    register_once<SpinBox>();
}

const EngineClassRegistrar kRegisterInputControlClasses(&register_input_control_classes);

}  // namespace

}  // namespace engine
