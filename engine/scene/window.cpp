/*
 * Registers the window's title with the class database as a getter, a setter and a property naming
 * both methods.
 */
#include "engine/scene/window.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void Window::_bind_methods(ClassBuilder<Window>& c) {
    c.doc("The root of the scene tree: the game's window.");
    c.method("get_title", &Window::get_title);
    c.method("set_title", &Window::set_title, {"title"});
    c.property("title", "get_title", "set_title");
}

}  // namespace engine
