// Registers the label and its shared settings with ClassDB when it is first
// used.
#include "engine/gui/label.hpp"
#include "engine/gui/label_settings.hpp"
#include "engine/object/class_db.hpp"

namespace engine {

namespace {

void register_label_classes() {
    ClassDB::register_engine_class<LabelSettings>();
    ClassDB::register_engine_class<Label>();
}

const EngineClassRegistrar kRegisterLabelClasses(&register_label_classes);

}  // namespace

}  // namespace engine
