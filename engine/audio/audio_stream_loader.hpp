#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/audio_stream.hpp"
#include "engine/resource/resource_format_loader.hpp"

namespace engine {

// Reads .wav and .ogg files into opaque streams. Only the header is
// understood (the length where the format gives it); a file that is not
// what its extension says, is cut short, or is larger than kMaxFileSize is
// refused with an error and gives null.
class AudioStreamLoader : public ResourceFormatLoader {
  public:
    static constexpr std::uint64_t kMaxFileSize = 32u * 1024u * 1024u;

    std::vector<String> get_recognized_extensions() const override;
    Ref<Resource> load(const String& path, const String& real_path, const String& type_hint,
                       ResourceCacheMode cache_mode, Error& error) override;

    // The header readers: a stream, or null with `why` set.
    static Ref<AudioStream> parse_wav(std::span<const std::uint8_t> bytes, std::string& why);
    static Ref<AudioStream> parse_ogg(std::span<const std::uint8_t> bytes, std::string& why);
};

}  // namespace engine
