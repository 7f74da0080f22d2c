#pragma once

#include "engine/object/ref.hpp"
#include "engine/object/ref_counted.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// Data shared by reference between nodes and scenes: textures, fonts, frame
// sets, label settings, packed scenes. A resource loaded from a file carries
// that file's path (its key in the loader's cache); one made in code or by
// duplicate() has none. A resource marked local to scene is copied for each
// instance of a scene that uses it instead of being shared by all of them.
//
// Subclasses register with ClassDB like any engine class. The file formats
// and duplicate() see a resource through its registered properties, so
// everything a resource stores should be a property with a setter.
class Resource : public RefCounted {
    VX_CLASS(Resource, RefCounted)

public:
    Resource() = default;
    ~Resource() override;

    const String& get_path() const { return path_; }
    // Sets the path without touching the loader's cache; the loader sets it
    // for what it loads.
    void set_path(const String& path) { path_ = path; }
    const String& get_name() const { return name_; }
    void set_name(const String& name) { name_ = name; }
    bool is_local_to_scene() const { return local_to_scene_; }
    void set_local_to_scene(bool enable) { local_to_scene_ = enable; }

    // A new resource of the same class with the same property values; it has
    // no path and is not cached. A shallow copy shares the sub-resources it
    // refers to. A deep copy also copies the embedded ones (those without a
    // file path of their own), arrays and dictionaries included, and keeps
    // sharing the ones loaded from their own files.
    Ref<Resource> duplicate(bool deep = false) const;

    static void _bind_methods(ClassBuilder<Resource>& c);

private:
    friend class ResourceLoader;

    String path_;
    String name_;
    bool local_to_scene_ = false;
    // Whether the loader's cache lists this object under its path.
    bool cached_ = false;
};

}  // namespace engine
