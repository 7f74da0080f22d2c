#pragma once

namespace vx {

// Registers every engine class of the extension with the engine's ClassDB.
// Runs once, at the scene initialisation level, from the extension entry.
void register_extension_classes();

}  // namespace vx
