#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "engine/object/handle.hpp"
#include "engine/object/object.hpp"
#include "engine/scene/node.hpp"

namespace vx {

// A freshly instanced scene root that no parent holds yet. The root belongs
// to the engine's object table, so a root that never gets a parent would
// leak; the holder frees it on destruction unless it was handed over with
// release() (or got a parent meanwhile). This keeps an abort between
// instancing and add_child from leaking the tree.
//
//   if (auto spark = instance_scene_as<engine::Node2D>("res://scenes/x.tscn")) {
//       spark->set_visible(false);
//       add_child(spark.release());
//   }
template <class T>
class SceneInstance {
  public:
    SceneInstance() = default;
    explicit SceneInstance(T* root) : root_(root) {}
    SceneInstance(SceneInstance&& other) noexcept : root_(std::exchange(other.root_, {})) {}
    SceneInstance& operator=(SceneInstance&& other) noexcept {
        if (this != &other) {
            discard();
            root_ = std::exchange(other.root_, {});
        }
        return *this;
    }
    SceneInstance(const SceneInstance&) = delete;
    SceneInstance& operator=(const SceneInstance&) = delete;
    ~SceneInstance() { discard(); }

    // The root while it exists; nullptr for an empty holder.
    T* get() const { return root_.get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Gives up the root (to pass it to add_child); the holder becomes empty.
    T* release() {
        T* root = root_.get();
        root_.reset();
        return root;
    }

  private:
    void discard() {
        if (T* root = root_.get(); root && !root->get_parent()) root->free();
        root_.reset();
    }

    engine::Handle<T> root_;
};

namespace detail {

// The loaded and instanced root of `path`, or nullptr when nothing loads
// (the loader has printed its own error). Aborts the current engine call
// when the resource is not a scene or cannot be instanced.
engine::Node* instance_scene_root(std::string_view path);

// Frees `root` and aborts the current engine call: the scene's root is not
// of the class `wanted`.
[[noreturn]] void abort_wrong_root(std::string_view path, engine::Node* root,
                                   const std::string& wanted);

}  // namespace detail

// Loads the scene at `path` (no type hint, reusing a cached copy) and
// instances it as a T. When nothing loads the result is empty and nothing
// more is printed than the loader's own error, so the caller just skips its
// step. A resource that is not a PackedScene, a scene that does not
// instance, or a root that is not a T aborts the current engine call with
// a core abort naming the path and the class found; the engine boundary
// reports it as "Class::method: message" and the half-built tree is freed.
template <class T>
    requires std::derived_from<T, engine::Node>
SceneInstance<T> instance_scene_as(std::string_view path) {
    engine::Node* root = detail::instance_scene_root(path);
    if (!root) return {};
    T* typed = engine::cast_to<T>(root);
    if (!typed) detail::abort_wrong_root(path, root, T::get_class_static().str());
    return SceneInstance<T>(typed);
}

}  // namespace vx
