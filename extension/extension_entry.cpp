// The extension library's one exported symbol. Loading the library runs
// nothing of the game: the engine calls vx_extension_init, which only tells
// the engine which callbacks to run; the classes are registered when the
// engine reaches the scene initialisation level. The entry's callbacks also
// give the engine boundary the describer of the core's abort, and take it
// back before the library can be unloaded.

#include "engine/extension/extension_interface.hpp"
#include "extension/core_abort_hook.hpp"
#include "extension/register_types.hpp"

namespace {

void initialize(void* /*userdata*/, VxInitLevel level) {
    if (level != VX_INIT_LEVEL_SCENE) return;
    vx::install_core_abort_hook();
    vx::register_extension_classes();
}

// The engine drops the library's classes itself once every level is
// deinitialised; the abort describer points into this library's code.
void deinitialize(void* /*userdata*/, VxInitLevel level) {
    if (level == VX_INIT_LEVEL_SCENE) vx::remove_core_abort_hook();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int vx_extension_init(
    const VxInitInterface* interface, VxInitialization* initialization) {
    if (!interface || !initialization || interface->version != VX_EXTENSION_INTERFACE_VERSION) {
        return 0;
    }
    initialization->minimum_level = VX_INIT_LEVEL_SCENE;
    initialization->userdata = nullptr;
    initialization->initialize = &initialize;
    initialization->deinitialize = &deinitialize;
    return 1;
}
