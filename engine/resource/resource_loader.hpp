#pragma once

#include <memory>

#include "engine/object/ref.hpp"
#include "engine/resource/resource.hpp"
#include "engine/resource/resource_format_loader.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// Loads resources by path, one format loader per file extension, and keeps
// the cache that lets every holder of one path share one object.
//
// Paths are "res://" paths (resolved against the project folder the host
// mounted, folded, never above it) or plain file system paths. The cache is
// keyed by the folded path and holds no reference: an entry lives while
// anyone holds the resource and goes with it, so a later load reads the file
// again. A failed load reports one engine error naming the path (and the
// line, for text files), returns null and caches nothing.
class ResourceLoader {
public:
    // Loads the resource at `path`. A non-empty `type_hint` is the class the
    // caller expects: a resource of another class is refused. `cache_mode`
    // takes the engine's CacheMode numbers (see ResourceCacheMode).
    static Ref<Resource> load(const String& path, const String& type_hint = "",
                              ResourceCacheMode cache_mode = ResourceCacheMode::REUSE);
    static Ref<Resource> load(const String& path, const String& type_hint, int cache_mode);
    // Whether a loader handles the path's extension and the file exists.
    static bool exists(const String& path, const String& type_hint = "");
    // Whether a live resource of that path is in the cache.
    static bool has_cached(const String& path);
    // The cached resource of that path, null when there is none.
    static Ref<Resource> get_cached_ref(const String& path);

    // Registers a format for its extensions; a later loader of the same
    // extension replaces the earlier one.
    static void add_format_loader(std::shared_ptr<ResourceFormatLoader> loader);
    static void remove_format_loader(const std::shared_ptr<ResourceFormatLoader>& loader);

    // The cache key of a path: "res://" paths folded ("a/../b" is "b"),
    // others unchanged; empty when the path is refused.
    static String normalize_path(const String& path);

private:
    friend class Resource;
    // Drops the cache entry of a resource that is being destroyed.
    static void forget(const Resource* resource);
};

}  // namespace engine
