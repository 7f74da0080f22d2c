/*
 * Describes the texture base class to the class system. The bound getters are virtual or call
 * virtual ones, so a call reaches the subclass's own version.
 */
#include "engine/image/texture_2d.hpp"

#include "engine/image/image.hpp"
#include "engine/object/class_builder.hpp"

namespace engine {

void Texture2D::_bind_methods(ClassBuilder<Texture2D>& c) {
    c.doc("A picture that can be drawn, of a size in pixels.");
    c.method("get_width", &Texture2D::get_width);
    c.method("get_height", &Texture2D::get_height);
    c.method("get_size", &Texture2D::get_size);
    c.method("has_alpha", &Texture2D::has_alpha);
    c.method("get_image", &Texture2D::get_image);
}

}  // namespace engine
