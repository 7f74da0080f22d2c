// Registers the picture and text resource classes with ClassDB when it is
// first used. Resource comes along as their base unless its own registrar
// ran first, so each class is registered only once.
#include "engine/image/dpi_texture.hpp"
#include "engine/image/image.hpp"
#include "engine/image/image_texture.hpp"
#include "engine/object/class_db.hpp"
#include "engine/text/font.hpp"

namespace engine {

namespace {

template <class T>
void register_once() {
    if (!ClassDB::class_exists(T::get_class_static())) ClassDB::register_engine_class<T>();
}

template <class T>
void register_abstract_once() {
    if (!ClassDB::class_exists(T::get_class_static())) {
        ClassDB::register_abstract_engine_class<T>();
    }
}

void register_image_classes() {
    register_once<Image>();
    register_abstract_once<Texture2D>();
    register_once<ImageTexture>();
    register_once<DPITexture>();
    register_once<Font>();
}

const EngineClassRegistrar kRegisterImageClasses(&register_image_classes);

}  // namespace

}  // namespace engine
