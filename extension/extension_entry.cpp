// The extension library's one exported symbol. Loading the library runs
// nothing of the game: the engine calls vx_extension_init, which only tells
// the engine which callbacks to run; the classes are registered when the
// engine reaches the scene initialisation level.

#include "engine/extension/extension_interface.hpp"
#include "extension/register_types.hpp"

namespace {

void initialize(void* /*userdata*/, VxInitLevel level) {
    if (level == VX_INIT_LEVEL_SCENE) vx::register_extension_classes();
}

// Nothing to undo by hand: the engine drops the library's classes itself
// once every level is deinitialised.
void deinitialize(void* /*userdata*/, VxInitLevel /*level*/) {}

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
