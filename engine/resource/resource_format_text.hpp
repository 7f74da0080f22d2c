#pragma once

#include <cstdint>
#include <vector>

#include "engine/resource/resource_format_loader.hpp"

namespace engine {

// The loader of text scene and resource files (".tscn", ".tres"). It reads
// the whole file after checking its size, refuses text that is not UTF-8
// and hands the text to the parser; the file's header, not its extension,
// decides what it loads as. Dependencies are loaded with REUSE, except that
// the deep cache modes pass IGNORE or REPLACE on to them.
class ResourceFormatText : public ResourceFormatLoader {
public:
    static constexpr std::uint64_t kMaxFileSize = 16u * 1024u * 1024u;

    std::vector<String> get_recognized_extensions() const override;
    Ref<Resource> load(const String& path, const String& real_path, const String& type_hint,
                       ResourceCacheMode cache_mode, Error& error) override;
    // A scene takes the newly parsed state; a resource the new values.
    Error reload_into(Resource& target, const String& path, const String& real_path,
                      ResourceCacheMode cache_mode) override;

    // Parses text as if read from `path` (for tests and the fuzz target);
    // reports nothing and gives null with `error` on failure.
    static Ref<Resource> parse_text(const String& path, std::string_view text,
                                    ResourceCacheMode cache_mode, String& error);
    // The line (from 1) of the first byte that breaks UTF-8, 0 when valid.
    static int find_invalid_utf8(std::string_view text);
};

}  // namespace engine
