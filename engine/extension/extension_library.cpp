/*
 * Loads an extension library, runs its callbacks level by level and unloads it. open() fills init_
 * from the library's entry; initialize() and deinitialize() then move level_ up and down, one
 * level at a time. The path doubles as the owner's mark on the classes the library registers,
 * which is how they are found again for unregistering and for the survivor check in the
 * destructor.
 */
#include "engine/extension/extension_library.hpp"

#include <dlfcn.h>
#include <fmt/format.h>

#include <vector>

#include "engine/object/class_db.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

std::unique_ptr<ExtensionLibrary> ExtensionLibrary::open(const std::string& path, std::string& error) {
    // RTLD_NOW makes an unresolved function symbol fail here rather than at its first call;
    // RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = fmt::format("cannot load the extension '{}': {}", path, why ? why : "unknown error");
        return nullptr;
    }
    auto entry = reinterpret_cast<VxExtensionInit>(dlsym(handle, VX_EXTENSION_ENTRY_SYMBOL));
    if (!entry) {
        error = fmt::format("the extension '{}' has no entry '{}'", path, VX_EXTENSION_ENTRY_SYMBOL);
        dlclose(handle);
        return nullptr;
    }
    VxInitInterface interface{VX_EXTENSION_INTERFACE_VERSION, path.c_str()};
    VxInitialization init{};
    int accepted = 0;
    bool ran = EngineBoundary::run(VX_EXTENSION_ENTRY_SYMBOL,
                                   [&] { accepted = entry(&interface, &init); });
    // init starts zeroed, so an entry that sets no initialize callback is refused. A missing
    // deinitialize callback is accepted and skipped later.
    if (!ran || accepted != 1 || !init.initialize || init.minimum_level < VX_INIT_LEVEL_CORE ||
        init.minimum_level >= VX_INIT_LEVEL_MAX) {
        error = fmt::format("the extension '{}' refused to initialise", path);
        dlclose(handle);
        return nullptr;
    }
    std::unique_ptr<ExtensionLibrary> library(new ExtensionLibrary());
    library->path_ = path;
    library->handle_ = handle;
    library->init_ = init;
    return library;
}

ExtensionLibrary::~ExtensionLibrary() {
    // The names are collected before deinitialize(), which unregisters the classes and so would
    // leave nothing to match.
    std::vector<StringName> classes;
    for (const StringName& name : ClassDB::get_class_list()) {
        const ClassInfo* info = ClassDB::get_class_info(name);
        if (info && info->library == path_) classes.push_back(name);
    }
    deinitialize(VX_INIT_LEVEL_CORE);
    std::size_t survivors = 0;
    ObjectDB::for_each([&](Object& object) {
        StringName cls = object.get_class();
        for (const StringName& name : classes) {
            if (cls == name) ++survivors;
        }
    });
    if (survivors > 0) {
        push_warning(fmt::format("{} instance(s) of the extension's classes still exist; '{}' stays "
                                 "loaded",
                                 survivors, path_));
        return;
    }
    if (handle_) dlclose(handle_);
}

void ExtensionLibrary::initialize(VxInitLevel level) {
    // With minimum_level 2, a first initialize(2) passes levels 0 and 1 without a callback and
    // runs it for 2. A level already reached is not run again.
    for (int l = level_ + 1; l <= static_cast<int>(level) && l < VX_INIT_LEVEL_MAX; ++l) {
        if (l >= static_cast<int>(init_.minimum_level)) {
            // Classes registered during the callback are marked with this path; the mark is
            // cleared afterwards so that later registrations are not put down to this library.
            ClassDB::set_registering_library(path_);
            EngineBoundary::run(fmt::format("{} initialize({})", VX_EXTENSION_ENTRY_SYMBOL, l), [&] {
                init_.initialize(init_.userdata, static_cast<VxInitLevel>(l));
            });
            ClassDB::set_registering_library({});
        }
        level_ = l;
    }
}

void ExtensionLibrary::deinitialize(VxInitLevel level) {
    // From level 2, deinitialize(1) runs the callbacks for 2 and then 1 and leaves level_ at 0, so
    // the classes stay registered.
    for (int l = level_; l >= static_cast<int>(level); --l) {
        if (l >= static_cast<int>(init_.minimum_level) && init_.deinitialize) {
            EngineBoundary::run(fmt::format("{} deinitialize({})", VX_EXTENSION_ENTRY_SYMBOL, l), [&] {
                init_.deinitialize(init_.userdata, static_cast<VxInitLevel>(l));
            });
        }
        level_ = l - 1;
    }
    if (level_ < 0) ClassDB::unregister_library_classes(path_);
}

}  // namespace engine
