#pragma once

#include <memory>
#include <string>

#include "engine/extension/extension_interface.hpp"

namespace engine {

// A loaded extension library: opened with dlopen, its entry called with the
// engine's init interface, its callbacks run per initialisation level. The
// classes it registers belong to it and are unregistered when it is
// deinitialised. Destroying it deinitialises what is still initialised and
// closes the library, unless instances of its classes still exist (then the
// code stays loaded, with a warning, so they do not lose it).
class ExtensionLibrary {
public:
    // Loads the library and calls its entry. nullptr with `error` set when
    // the file does not load, lacks the entry or refuses the interface.
    static std::unique_ptr<ExtensionLibrary> open(const std::string& path, std::string& error);
    ~ExtensionLibrary();
    ExtensionLibrary(const ExtensionLibrary&) = delete;
    ExtensionLibrary& operator=(const ExtensionLibrary&) = delete;

    // Runs the library's initialise callback for every level up to and
    // including `level` that has not run yet (and that the library needs).
    void initialize(VxInitLevel level);
    // Runs the deinitialise callbacks from the highest initialised level
    // down to `level`, then unregisters the library's classes when every
    // level is down.
    void deinitialize(VxInitLevel level = VX_INIT_LEVEL_CORE);

    const std::string& path() const { return path_; }
    // The highest level initialised, or -1.
    int initialized_level() const { return level_; }

private:
    ExtensionLibrary() = default;

    std::string path_;
    void* handle_ = nullptr;
    VxInitialization init_{};
    int level_ = -1;
};

}  // namespace engine
