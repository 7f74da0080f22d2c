#pragma once

#include <cstdint>

#include "engine/image/image.hpp"
#include "engine/object/ref.hpp"
#include "engine/resource/resource.hpp"
#include "engine/variant/vector2.hpp"

namespace engine {

// A picture that can be drawn: the base of every texture. Its size is in
// pixels; the pixels themselves come from get_image(), which the painter
// reads when it draws the texture. A texture with nothing to show (no image
// yet, or a source that failed to load) is 0 x 0 and draws nothing.
class Texture2D : public Resource {
    VX_CLASS(Texture2D, Resource)

  public:
    virtual std::int64_t get_width() const { return 0; }
    virtual std::int64_t get_height() const { return 0; }
    Vector2 get_size() const {
        return {static_cast<float>(get_width()), static_cast<float>(get_height())};
    }
    virtual bool has_alpha() const { return true; }
    // The pixels as an RGBA8 image of get_width() x get_height(), or null
    // when there is nothing to draw.
    virtual Ref<Image> get_image() const { return {}; }

    static void _bind_methods(ClassBuilder<Texture2D>& c);
};

}  // namespace engine
