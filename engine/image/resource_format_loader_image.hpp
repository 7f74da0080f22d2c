#pragma once

#include "engine/resource/resource_format_loader.hpp"

namespace engine {

// Loads ".png" and ".svg" files as textures (an ImageTexture; SVG
// rasterised at scale 1). The file's signature decides how it is read, and
// the image limits apply, so a renamed or hostile file is refused with one
// error naming its path.
class ResourceFormatLoaderImage : public ResourceFormatLoader {
  public:
    std::vector<String> get_recognized_extensions() const override;
    Ref<Resource> load(const String& path, const String& real_path, const String& type_hint,
                       ResourceCacheMode cache_mode, Error& error) override;
    Error reload_into(Resource& target, const String& path, const String& real_path,
                      ResourceCacheMode cache_mode) override;
};

}  // namespace engine
