// Registers the engine's own classes of the scene tree, the frame loop and
// input with ClassDB, each after its base, when ClassDB is first used.
#include "engine/input/input_event_action.hpp"
#include "engine/input/input_event_key.hpp"
#include "engine/input/input_event_mouse_button.hpp"
#include "engine/input/input_event_mouse_motion.hpp"
#include "engine/main/main_loop.hpp"
#include "engine/object/class_db.hpp"
#include "engine/scene/camera_2d.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/control.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/sprite_2d.hpp"
#include "engine/scene/window.hpp"

namespace engine {

namespace {

// Some classes here are registered for lookups by name: create_node in project_boot.cpp asks
// ClassDB whether an autoload's class exists, descends from Node and can be instantiated before it
// makes one.
void register_engine_scene_classes() {
    ClassDB::register_engine_class<Node>();
    ClassDB::register_engine_class<Viewport>();
    ClassDB::register_engine_class<Window>();
    ClassDB::register_abstract_engine_class<CanvasItem>();
    ClassDB::register_engine_class<Node2D>();
    ClassDB::register_engine_class<Camera2D>();
    ClassDB::register_engine_class<Sprite2D>();
    ClassDB::register_engine_class<Control>();
    ClassDB::register_engine_class<CanvasLayer>();
    ClassDB::register_abstract_engine_class<MainLoop>();
    ClassDB::register_engine_class<SceneTree>();

    // The input events form a second chain beside the nodes, so a new event class belongs below
    // this line and after its own base.
    ClassDB::register_abstract_engine_class<InputEvent>();
    ClassDB::register_abstract_engine_class<InputEventWithModifiers>();
    ClassDB::register_engine_class<InputEventKey>();
    ClassDB::register_abstract_engine_class<InputEventMouse>();
    ClassDB::register_engine_class<InputEventMouseButton>();
    ClassDB::register_engine_class<InputEventMouseMotion>();
    ClassDB::register_engine_class<InputEventAction>();
}

// Built during static initialisation and given just the function's address. Nothing else refers to
// this constant; its constructor is its whole purpose, so this object file has to be linked in for
// the classes to be registered.
const EngineClassRegistrar kRegisterSceneClasses(&register_engine_scene_classes);

}  // namespace

}  // namespace engine
