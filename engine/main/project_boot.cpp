#include "engine/main/project_boot.hpp"

#include "engine/input/input_map.hpp"
#include "engine/main/engine.hpp"
#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"

namespace engine {

namespace {

// A new node of the class; nullptr (with the warning) when there is none.
Node* create_node(const String& class_name, const String& what) {
    if (!ClassDB::class_exists(class_name)) {
        push_warning(what + ": the class \"" + class_name + "\" is not registered; skipped");
        return nullptr;
    }
    if (!ClassDB::is_parent_class(class_name, Node::get_class_static())) {
        push_warning(what + ": the class \"" + class_name + "\" is not a Node; skipped");
        return nullptr;
    }
    if (!ClassDB::can_instantiate(class_name)) {
        push_warning(what + ": the class \"" + class_name + "\" cannot be instantiated; skipped");
        return nullptr;
    }
    Node* node = cast_to<Node>(ClassDB::instantiate(class_name).get_object());
    if (!node) push_warning(what + ": creating a \"" + class_name + "\" failed; skipped");
    return node;
}

// The root of a new instance of the scene file at `path`; nullptr (with an
// error naming the file) when it does not load or is not a scene.
Node* instance_scene(const String& path) {
    const Ref<Resource> loaded = ResourceLoader::load(path);
    const PackedScene* scene = cast_to<PackedScene>(loaded.ptr());
    Node* root = scene ? scene->instantiate() : nullptr;
    if (!root) push_error("main scene " + path + ": the scene does not load");
    return root;
}

}  // namespace

bool is_scene_path(const String& main_scene) { return main_scene.starts_with("res://"); }

void load_input_actions(const ProjectConfig& config) {
    InputMap* map = InputMap::get_singleton();
    map->clear();
    map->load_default();
    for (const ProjectInputAction& action : config.input_actions) {
        // A project's own definition of a built-in action replaces its keys.
        if (InputMap::is_builtin_action(action.name)) map->action_erase_bindings(action.name);
        map->add_action(action.name);
        for (const InputBinding& binding : action.bindings)
            map->action_add_binding(action.name, binding);
    }
}

Node* boot_project(SceneTree& tree, const ProjectConfig& config) {
    Engine::get_singleton()->set_physics_ticks_per_second(config.physics_ticks_per_second);
    Window* root = tree.get_root();
    root->set_size(config.window_size);
    root->set_title(config.name);
    load_input_actions(config);

    if (tree.is_initialized()) {
        push_warning("boot_project: the tree is already running; the autoloads enter one by one");
    }
    for (const ProjectAutoload& autoload : config.autoloads) {
        Node* node = create_node(autoload.class_name, "autoload \"" + autoload.name + "\"");
        if (!node) continue;
        node->set_name(autoload.name);
        root->add_child(node);
    }
    tree.initialize();

    if (config.main_scene.empty()) return nullptr;
    Node* scene = is_scene_path(config.main_scene) ? instance_scene(config.main_scene)
                                                   : create_node(config.main_scene, "main scene");
    if (!scene) return nullptr;
    const ObjectId id = scene->get_instance_id();
    // A main scene made from a class is found under its class name.
    root->add_child(scene, true);
    scene = cast_to<Node>(ObjectDB::get_instance(id));
    tree.set_current_scene(scene);
    return scene;
}

}  // namespace engine
