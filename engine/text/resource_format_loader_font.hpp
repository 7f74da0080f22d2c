#pragma once

#include "engine/resource/resource_format_loader.hpp"

namespace engine {

// Loads ".ttf" and ".otf" files as FontFile resources. A file that is not a
// font, or is over 32 MiB, gives one error naming the path and null.
class ResourceFormatLoaderFont : public ResourceFormatLoader {
  public:
    std::vector<String> get_recognized_extensions() const override;
    Ref<Resource> load(const String& path, const String& real_path, const String& type_hint,
                       ResourceCacheMode cache_mode, Error& error) override;
};

}  // namespace engine
