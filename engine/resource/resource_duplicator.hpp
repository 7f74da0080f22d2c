#pragma once

#include <unordered_map>

#include "engine/object/ref.hpp"
#include "engine/resource/resource.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

// Copies resources through their registered properties, for
// Resource::duplicate and for the per-instance copies of local-to-scene
// resources. A shallow copy shares every value that is a reference; a deep
// copy also copies the embedded resources it meets (those with no file path
// of their own), inside arrays and dictionaries too, and shares the ones
// loaded from their own files. A scene-local copy, made for each instance of
// a scene, copies exactly the resources marked local to scene. A resource
// met twice is copied once, so the copy keeps the original's sharing (and a
// cycle ends).
class ResourceDuplicator {
public:
    enum class Mode { Shallow, Deep, LocalToScene };

    explicit ResourceDuplicator(bool deep) : mode_(deep ? Mode::Deep : Mode::Shallow) {}
    explicit ResourceDuplicator(Mode mode) : mode_(mode) {}

    // The copy, or null with an error when the class cannot be created.
    Ref<Resource> copy(const Resource& source);
    // A property value as it goes into the copy.
    Variant copy_value(const Variant& value);

private:
    bool copies(const Resource& resource) const;

    Mode mode_;
    std::unordered_map<const Resource*, Ref<Resource>> copies_;
};

}  // namespace engine
