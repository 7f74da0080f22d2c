/*
 * Gives MainLoop its class description and binds no methods for it.
 */
#include "engine/main/main_loop.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void MainLoop::_bind_methods(ClassBuilder<MainLoop>& c) {
    c.doc("The loop the engine runs every frame.");
}

}  // namespace engine
