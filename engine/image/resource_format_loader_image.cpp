/*
 * Connects image files to the resource loader. read_image() decodes a file into an Image; load()
 * then wraps it in a new ImageTexture, while reload_into() puts it into a texture that already
 * exists. The type hint and cache mode play no part in either.
 */
#include "engine/image/resource_format_loader_image.hpp"

#include "engine/image/image.hpp"
#include "engine/image/image_texture.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/resource/resource_loader.hpp"

namespace engine {

namespace {

// Reads the image, or reports the one error naming the project path.
Ref<Image> read_image(const String& path, const String& real_path, Error& error) {
    Ref<Image> image = make_ref<Image>();
    std::string why;
    error = image->load_file(real_path, why);
    if (error != OK) {
        push_error("ResourceLoader::load: '" + path + "': " + why);
        return {};
    }
    return image;
}

// The bool exists to run the registration during static initialisation, so no other code has to
// call it.
const bool kRegistered = [] {
    ResourceLoader::add_format_loader(std::make_shared<ResourceFormatLoaderImage>());
    return true;
}();

}  // namespace

std::vector<String> ResourceFormatLoaderImage::get_recognized_extensions() const {
    return {"png", "svg"};
}

Ref<Resource> ResourceFormatLoaderImage::load(const String& path, const String& real_path,
                                              const String& /*type_hint*/,
                                              ResourceCacheMode /*cache_mode*/, Error& error) {
    Ref<Image> image = read_image(path, real_path, error);
    if (image.is_null()) return {};
    Ref<ImageTexture> texture = ImageTexture::create_from_image(image);
    if (texture.is_null()) {
        // read_image() succeeded and left `error` at OK, so a null texture needs a code of its
        // own.
        error = ERR_FILE_CORRUPT;
        return {};
    }
    return texture;
}

Error ResourceFormatLoaderImage::reload_into(Resource& target, const String& path,
                                             const String& real_path,
                                             ResourceCacheMode /*cache_mode*/) {
    auto* texture = dynamic_cast<ImageTexture*>(&target);
    if (!texture) {
        push_error("ResourceLoader::load: '" + path + "' is cached as another class");
        return ERR_INVALID_PARAMETER;
    }
    Error error = OK;
    Ref<Image> image = read_image(path, real_path, error);
    if (image.is_null()) return error;
    // The texture object stays the same, so whoever holds it gets the new picture. After a failed
    // read the return above leaves the old one in place.
    texture->set_image(image);
    return OK;
}

}  // namespace engine
