/*
 * Resolves a path to a cache key, answers from the cache when the mode allows it, and otherwise
 * lets the format registered for the extension read the file. The formats and the cache sit in one
 * LoaderState behind one mutex, which is held for lookups and updates but not while a file is
 * read. The cache stores plain pointers, so forget() has to remove an entry before its resource's
 * memory goes. The default ResourceFormatLoader::reload_into() is here too; it refreshes an object
 * through its properties.
 */
#include "engine/resource/resource_loader.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/project/project_settings.hpp"

namespace engine {

namespace {

struct LoaderState {
    // Recursive, so a thread that already holds it can enter another function here that locks it
    // again.
    std::recursive_mutex mutex;
    std::vector<std::shared_ptr<ResourceFormatLoader>> formats;
    // Folded path -> the live resource loaded from it. No reference is held:
    // the resource removes its own entry when it is destroyed.
    std::unordered_map<String, Resource*> cache;
};

// Built on first use, so formats can be registered from static initializers in other source files
// whatever order those run in.
LoaderState& state() {
    static LoaderState instance;
    return instance;
}

String extension_of(const String& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == String::npos || (slash != String::npos && dot < slash)) return {};
    String ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::shared_ptr<ResourceFormatLoader> format_for(const String& path) {
    const String ext = extension_of(path);
    LoaderState& s = state();
    std::lock_guard lock(s.mutex);
    // The latest registration of an extension wins.
    for (auto it = s.formats.rbegin(); it != s.formats.rend(); ++it) {
        for (const String& handled : (*it)->get_recognized_extensions()) {
            // The path's extension is in lower case by now, so a format that lists "PNG" would not
            // match.
            if (handled == ext) return *it;
        }
    }
    return nullptr;
}

Ref<Resource> cached(const String& key) {
    LoaderState& s = state();
    std::lock_guard lock(s.mutex);
    auto found = s.cache.find(key);
    if (found == s.cache.end()) return {};
    // A resource whose last reference is going is still listed until its
    // destructor runs; it is no longer anyone's.
    if (found->second->get_reference_count() <= 0) return {};
    return Ref<Resource>(found->second);
}

// Reports the mismatch itself, so callers just return null.
bool matches_hint(const Resource& resource, const String& type_hint, const String& path) {
    if (type_hint.empty() || resource.is_class(StringName(type_hint))) return true;
    push_error("ResourceLoader::load: '" + path + "' is a " + resource.get_class().str() +
               ", not a " + type_hint);
    return false;
}

}  // namespace

String ResourceLoader::normalize_path(const String& path) {
    // Plain file system paths are not folded, so two spellings of one file get two cache entries.
    if (!ProjectSettings::is_resource_path(path)) return path;
    const auto segments = ProjectSettings::fold_resource_segments(path);
    // A path that cannot be folded gives an empty key, which callers treat as refused.
    if (!segments) return {};
    String out = "res://";
    for (std::size_t i = 0; i < segments->size(); ++i) {
        if (i) out += '/';
        out += (*segments)[i];
    }
    return out;
}

Ref<Resource> ResourceLoader::load(const String& path, const String& type_hint, int cache_mode) {
    // Checked before the cast, so the other overload receives only values that ResourceCacheMode
    // names.
    if (cache_mode < 0 || cache_mode > 4) {
        push_error("ResourceLoader::load: unknown cache mode " + std::to_string(cache_mode) +
                   " for '" + path + "'");
        return {};
    }
    return load(path, type_hint, static_cast<ResourceCacheMode>(cache_mode));
}

Ref<Resource> ResourceLoader::load(const String& path, const String& type_hint,
                                   ResourceCacheMode cache_mode) {
    const String key = normalize_path(path);
    if (key.empty() || path.empty()) {
        push_error("ResourceLoader::load: refused path '" + path + "'");
        return {};
    }
    // A misspelled hint is refused up front, before the cache or the disk is consulted.
    if (!type_hint.empty() && !ClassDB::class_exists(StringName(type_hint))) {
        push_error("ResourceLoader::load: unknown type hint '" + type_hint + "' for '" + key +
                   "'");
        return {};
    }

    // This reference keeps the cached object alive for the rest of the call, including a reload
    // into it.
    Ref<Resource> existing = cached(key);
    if (existing && cache_mode == ResourceCacheMode::REUSE) {
        return matches_hint(*existing, type_hint, key) ? existing : Ref<Resource>();
    }

    std::shared_ptr<ResourceFormatLoader> format = format_for(key);
    if (!format) {
        push_error("ResourceLoader::load: no loader for '" + key + "'");
        return {};
    }
    const String real_path = ProjectSettings::get_singleton()->globalize_path(key);
    if (real_path.empty()) {
        push_error("ResourceLoader::load: cannot resolve '" + key + "' (no project folder)");
        return {};
    }

    const bool replace = cache_mode == ResourceCacheMode::REPLACE ||
                         cache_mode == ResourceCacheMode::REPLACE_DEEP;
    // With nothing cached, a REPLACE load continues below as an ordinary load and is cached at the
    // end.
    if (existing && replace) {
        // Tested before the reload, so a wrong hint leaves the shared object untouched.
        if (!matches_hint(*existing, type_hint, key)) return {};
        if (format->reload_into(*existing, key, real_path, cache_mode) != OK) return {};
        return existing;
    }

    Error error = OK;
    // Runs without the lock, and the format may call back into the loader for files this one
    // refers to.
    Ref<Resource> loaded = format->load(key, real_path, type_hint, cache_mode, error);
    if (!loaded || error != OK) return {};
    if (!matches_hint(*loaded, type_hint, key)) return {};
    // The IGNORE modes set the path as well, so an uncached copy can carry the same path as the
    // cached object.
    loaded->set_path(key);

    const bool ignore = cache_mode == ResourceCacheMode::IGNORE ||
                        cache_mode == ResourceCacheMode::IGNORE_DEEP;
    if (!ignore) {
        LoaderState& s = state();
        std::lock_guard lock(s.mutex);
        // The lookup above found no live object, but one may have been cached during the read, or
        // a dying one may still be listed. The entry passes to the new object, and the old one is
        // marked as no longer listed.
        if (auto old = s.cache.find(key); old != s.cache.end()) old->second->cached_ = false;
        s.cache[key] = loaded.ptr();
        loaded->cached_ = true;
    }
    return loaded;
}

bool ResourceLoader::exists(const String& path, const String& type_hint) {
    const String key = normalize_path(path);
    if (key.empty()) return false;
    // A live cached resource answers without touching the disk, and its class is compared with the
    // hint. For a file that is not cached the hint is not consulted, since its class is unknown
    // until it is read.
    if (Ref<Resource> existing = cached(key)) {
        return type_hint.empty() || existing->is_class(StringName(type_hint));
    }
    if (!format_for(key)) return false;
    const String real_path = ProjectSettings::get_singleton()->globalize_path(key);
    if (real_path.empty()) return false;
    std::FILE* file = std::fopen(real_path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

bool ResourceLoader::has_cached(const String& path) {
    const String key = normalize_path(path);
    return !key.empty() && cached(key).is_valid();
}

Ref<Resource> ResourceLoader::get_cached_ref(const String& path) {
    const String key = normalize_path(path);
    return key.empty() ? Ref<Resource>() : cached(key);
}

// Appended at the end because format_for() searches backwards; a null loader is ignored.
void ResourceLoader::add_format_loader(std::shared_ptr<ResourceFormatLoader> loader) {
    if (!loader) return;
    LoaderState& s = state();
    std::lock_guard lock(s.mutex);
    s.formats.push_back(std::move(loader));
}

// A load already running keeps its own shared pointer, so the format outlives its removal until
// that load ends.
void ResourceLoader::remove_format_loader(const std::shared_ptr<ResourceFormatLoader>& loader) {
    LoaderState& s = state();
    std::lock_guard lock(s.mutex);
    std::erase(s.formats, loader);
}

void ResourceLoader::forget(const Resource* resource) {
    LoaderState& s = state();
    std::lock_guard lock(s.mutex);
    auto found = s.cache.find(resource->get_path());
    // The pointer is compared because another object may now be listed under this path; its entry
    // must stay.
    if (found != s.cache.end() && found->second == resource) s.cache.erase(found);
}

Error ResourceFormatLoader::reload_into(Resource& target, const String& path,
                                        const String& real_path, ResourceCacheMode cache_mode) {
    Error error = OK;
    // Calls the format directly rather than ResourceLoader::load(), so the temporary object does
    // not enter the cache.
    Ref<Resource> fresh = load(path, real_path, target.get_class().str(), cache_mode, error);
    if (!fresh || error != OK) return error == OK ? FAILED : error;
    // The classes must be identical, because the target's property list is used to read from the
    // fresh object.
    if (fresh->get_class() != target.get_class()) {
        push_error("ResourceLoader::load: '" + path + "' is now a " + fresh->get_class().str() +
                   ", the cached resource a " + target.get_class().str());
        return ERR_FILE_UNRECOGNIZED;
    }
    for (const PropertyRecord& property : ClassDB::get_property_list(target.get_class())) {
        if (property.getter.empty() || property.setter.empty() ||
            property.info.name == StringName("resource_path"))
            continue;
        // Values go in through the setters of the existing object, so everyone holding it sees
        // them and its identity and path stay the same.
        target.set(property.info.name, fresh->get(property.info.name));
    }
    return OK;
}

}  // namespace engine
