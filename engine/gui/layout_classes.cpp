// Registers the layout classes (containers, ranges, scroll bars and
// separators) with ClassDB when it is first used, each after its base.
#include "engine/gui/box_container.hpp"
#include "engine/gui/center_container.hpp"
#include "engine/gui/container.hpp"
#include "engine/gui/grid_container.hpp"
#include "engine/gui/h_box_container.hpp"
#include "engine/gui/h_scroll_bar.hpp"
#include "engine/gui/h_separator.hpp"
#include "engine/gui/margin_container.hpp"
#include "engine/gui/panel_container.hpp"
#include "engine/gui/progress_bar.hpp"
#include "engine/gui/range.hpp"
#include "engine/gui/scroll_bar.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/gui/separator.hpp"
#include "engine/gui/v_box_container.hpp"
#include "engine/gui/v_scroll_bar.hpp"
#include "engine/gui/v_separator.hpp"
#include "engine/object/class_db.hpp"

namespace engine {

namespace {

void register_layout_classes() {
    // Registrars run in the order the library's static initialisers added
    // them; when Control is not there yet, this one goes to the back of the
    // line once.
    static bool deferred = false;
    if (!ClassDB::class_exists(Control::get_class_static()) && !deferred) {
        deferred = true;
        ClassDB::add_engine_registrar(&register_layout_classes);
        return;
    }
    ClassDB::register_engine_class<Container>();
    ClassDB::register_abstract_engine_class<BoxContainer>();
    ClassDB::register_engine_class<HBoxContainer>();
    ClassDB::register_engine_class<VBoxContainer>();
    ClassDB::register_engine_class<GridContainer>();
    ClassDB::register_engine_class<MarginContainer>();
    ClassDB::register_engine_class<PanelContainer>();
    ClassDB::register_engine_class<CenterContainer>();
    ClassDB::register_engine_class<ScrollContainer>();
    ClassDB::register_engine_class<Range>();
    ClassDB::register_engine_class<ProgressBar>();
    ClassDB::register_abstract_engine_class<ScrollBar>();
    ClassDB::register_engine_class<HScrollBar>();
    ClassDB::register_engine_class<VScrollBar>();
    ClassDB::register_abstract_engine_class<Separator>();
    ClassDB::register_engine_class<HSeparator>();
    ClassDB::register_engine_class<VSeparator>();
}

const EngineClassRegistrar kRegisterLayoutClasses(&register_layout_classes);

}  // namespace

}  // namespace engine
