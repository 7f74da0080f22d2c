#pragma once

#include <memory>
#include <vector>

#include "engine/object/error.hpp"
#include "engine/object/ref.hpp"
#include "engine/resource/resource.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// How a load treats the loader's cache (the engine's CacheMode numbers).
enum class ResourceCacheMode : int {
    // A fresh copy, stored nowhere.
    IGNORE = 0,
    // The cached object while anyone holds it; otherwise loaded and cached.
    REUSE = 1,
    // Reloaded from the file into the cached object (same identity).
    REPLACE = 2,
    // IGNORE, applied to the file's dependencies too.
    IGNORE_DEEP = 3,
    // REPLACE, applied to the file's dependencies too.
    REPLACE_DEEP = 4,
};

// One file format the ResourceLoader can read, chosen by file extension.
// A format registers itself once with ResourceLoader::add_format_loader;
// the loader resolves the path, applies the cache and calls load() with the
// project path ("res://...") and the real file path.
class ResourceFormatLoader {
public:
    virtual ~ResourceFormatLoader() = default;

    // The extensions handled, lower case and without the dot ("png").
    virtual std::vector<String> get_recognized_extensions() const = 0;
    // Reads the file. On failure: reports one engine error naming the path
    // (and line where there is one), sets `error` and returns null. The
    // loader sets the resource's path afterwards; `cache_mode` is passed on
    // for formats whose files refer to other files.
    virtual Ref<Resource> load(const String& path, const String& real_path,
                               const String& type_hint, ResourceCacheMode cache_mode,
                               Error& error) = 0;
    // Reads the file into an existing resource of the right class (a
    // REPLACE load). The default loads afresh and copies the properties.
    virtual Error reload_into(Resource& target, const String& path, const String& real_path,
                              ResourceCacheMode cache_mode);
};

}  // namespace engine
