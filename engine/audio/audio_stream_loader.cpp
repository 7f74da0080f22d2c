/*
 * Turns the headers of RIFF/WAVE and Ogg files into streams that carry channels, rate and length
 * but no samples. load() reads the whole file and picks a parser by extension; parse_wav() walks
 * the chunks, while parse_ogg() reads the first page and then searches back for the last. A parser
 * fails with a null stream and a reason in `why`, which load() reports. The little-endian readers
 * check no bounds, so their callers must do so first.
 */
#include "engine/audio/audio_stream_loader.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "engine/audio/audio_stream_ogg_vorbis.hpp"
#include "engine/audio/audio_stream_wav.hpp"
#include "engine/io/file_access.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

// Needs at + 4 <= bytes.size(). Built from single bytes, the value does not depend on the host's
// byte order.
std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::uint16_t le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint64_t le64(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint64_t>(le32(bytes, at)) |
           (static_cast<std::uint64_t>(le32(bytes, at + 4)) << 32);
}

// The length test comes first, so a tag that would run past the end gives false instead of an
// out-of-range read.
bool tag_at(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
    return at + tag.size() <= bytes.size() &&
           std::memcmp(bytes.data() + at, tag.data(), tag.size()) == 0;
}

}  // namespace

std::vector<String> AudioStreamLoader::get_recognized_extensions() const {
    return {"wav", "ogg"};
}

// The first data chunk ends the walk. Its length needs the byte rate, so the format chunk must
// come earlier; chunks with other tags are stepped over by size.
Ref<AudioStream> AudioStreamLoader::parse_wav(std::span<const std::uint8_t> bytes,
                                              std::string& why) {
    if (bytes.size() < 12 || !tag_at(bytes, 0, "RIFF") || !tag_at(bytes, 8, "WAVE")) {
        why = "not a RIFF/WAVE file";
        return {};
    }
    std::uint32_t byte_rate = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    bool have_format = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = le32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (tag_at(bytes, at, "fmt ")) {
            if (size < 16 || body + 16 > bytes.size()) {
                why = "the format chunk is cut short";
                return {};
            }
            channels = le16(bytes, body + 2);
            rate = le32(bytes, body + 4);
            byte_rate = le32(bytes, body + 8);
            have_format = true;
        } else if (tag_at(bytes, at, "data")) {
            if (!have_format) {
                why = "the data chunk comes before the format chunk";
                return {};
            }
            // byte_rate divides the data size below, so a zero must be refused here.
            if (channels == 0 || rate == 0 || byte_rate == 0) {
                why = "the format chunk has no channels, rate or byte rate";
                return {};
            }
            // A data chunk running past the end (a file cut short) keeps
            // what is there.
            const std::uint64_t available = bytes.size() - body;
            const std::uint64_t data = std::min<std::uint64_t>(size, available);
            Ref<AudioStreamWAV> stream = make_ref<AudioStreamWAV>();
            stream->set_channels(channels);
            stream->set_mix_rate(rate);
            // For example, 352800 data bytes at 176400 bytes a second give 2.0 seconds.
            stream->set_length(static_cast<double>(data) / static_cast<double>(byte_rate));
            return stream;
        }
        // Chunks are padded to an even size.
        const std::uint64_t next = static_cast<std::uint64_t>(body) + size + (size & 1u);
        if (next > bytes.size() && !tag_at(bytes, at, "data")) {
            why = "a chunk runs past the end of the file";
            return {};
        }
        // A format chunk at 12 with size 16 has its body at 20 and puts the next chunk at 36; size
        // 17 adds a pad byte and gives 38.
        at = static_cast<std::size_t>(next);
    }
    why = "there is no data chunk";
    return {};
}

Ref<AudioStream> AudioStreamLoader::parse_ogg(std::span<const std::uint8_t> bytes,
                                              std::string& why) {
    // A page: "OggS", version, flags, granule (8), serial, sequence, CRC,
    // segment count, segment table, then the packet data.
    constexpr std::size_t kPageHeader = 27;
    if (bytes.size() < kPageHeader || !tag_at(bytes, 0, "OggS")) {
        why = "not an Ogg file";
        return {};
    }
    // The segment table holds one byte per segment, so with one segment the first packet starts at
    // 28.
    const std::size_t segments = bytes[26];
    const std::size_t packet = kPageHeader + segments;
    if (packet > bytes.size()) {
        why = "the first page is cut short";
        return {};
    }
    std::uint32_t rate = 0;
    std::int64_t channels = 0;
    // Each branch also checks that the fields it reads are present: 16 bytes for Vorbis, whose
    // rate ends at byte 15, and 10 for Opus.
    if (tag_at(bytes, packet, "\x01vorbis") && packet + 16 <= bytes.size()) {
        channels = bytes[packet + 11];
        rate = le32(bytes, packet + 12);
    } else if (tag_at(bytes, packet, "OpusHead") && packet + 10 <= bytes.size()) {
        channels = bytes[packet + 9];
        rate = 48000;  // Opus granules count at 48 kHz whatever the input rate
    } else {
        why = "the first page holds neither a Vorbis nor an Opus header";
        return {};
    }
    Ref<AudioStreamOggVorbis> stream = make_ref<AudioStreamOggVorbis>();
    stream->set_channels(channels);
    stream->set_mix_rate(rate);
    // The length is the last page's granule position, where there is one.
    for (std::size_t at = bytes.size() - kPageHeader + 1; at-- > 0;) {
        // The search starts at the last offset where a whole page header fits, so the first match
        // is the last page and le64() stays in range.
        if (!tag_at(bytes, at, "OggS")) continue;
        const std::uint64_t granule = le64(bytes, at + 6);
        // A granule position of all ones means that no packet ends on this page; the length then
        // stays 0, which stands for unknown.
        if (rate > 0 && granule != ~std::uint64_t{0}) {
            stream->set_length(static_cast<double>(granule) / static_cast<double>(rate));
        }
        break;
    }
    return stream;
}

Ref<Resource> AudioStreamLoader::load(const String& path, const String& real_path,
                                      const String& /*type_hint*/, ResourceCacheMode /*cache_mode*/,
                                      Error& error) {
    const auto fail = [&](const std::string& why) {
        push_error("AudioStreamLoader: cannot load \"" + path + "\": " + why);
        error = ERR_FILE_CORRUPT;
        return Ref<Resource>();
    };
    std::unique_ptr<FileAccess> file = FileAccess::open(real_path, FileAccess::READ);
    if (!file || !file->is_open()) {
        // The file layer has said why.
        error = ERR_FILE_CANT_OPEN;
        return {};
    }
    const std::uint64_t length = file->get_length();
    // Tested before get_buffer(), so an oversized file is not read into memory.
    if (length > kMaxFileSize) return fail("the file is larger than 32 MiB");
    const std::vector<std::uint8_t> bytes = file->get_buffer(static_cast<std::int64_t>(length));
    std::string why;
    String extension = real_path.substr(real_path.find_last_of('.') + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The lower-cased extension sends .WAV to parse_wav() too. Everything else goes to
    // parse_ogg(), which refuses data without the OggS tag.
    const bool is_wav = extension == "wav";
    Ref<AudioStream> stream = is_wav ? parse_wav(bytes, why) : parse_ogg(bytes, why);
    if (stream.is_null()) return fail(why);
    error = OK;
    return stream;
}

}  // namespace engine
