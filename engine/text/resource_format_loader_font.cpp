/*
 * Makes font files loadable as resources: a static initialiser registers one loader, whose load
 * reads the file into a new FontFile and returns it, or reports the reason and returns null.
 */
#include "engine/text/resource_format_loader_font.hpp"

#include "engine/output/output_sink.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/text/font_file.hpp"

namespace engine {

namespace {

// Registration is a side effect of initialising this constant; its value is never read.
const bool kRegistered = [] {
    ResourceLoader::add_format_loader(std::make_shared<ResourceFormatLoaderFont>());
    return true;
}();

}  // namespace

std::vector<String> ResourceFormatLoaderFont::get_recognized_extensions() const {
    return {"ttf", "otf"};
}

Ref<Resource> ResourceFormatLoaderFont::load(const String& path, const String& real_path,
                                             const String& /*type_hint*/,
                                             ResourceCacheMode /*cache_mode*/, Error& error) {
    Ref<FontFile> font = make_ref<FontFile>();
    std::string why;
    error = font->load_file(real_path, why);
    if (error != OK) {
        push_error("ResourceLoader::load: '" + path + "': " + why);
        return {};
    }
    font->set_name(path.substr(path.find_last_of('/') + 1));
    return font;
}

}  // namespace engine
