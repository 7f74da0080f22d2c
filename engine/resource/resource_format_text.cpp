/*
 * Turns a text file into a resource. load() checks the size, reads the bytes and passes them to
 * parse_text(), which checks the encoding and runs the parser. parse_text() hands a failure back
 * as a message, and load() reports it and picks the error code. reload_into() goes through load()
 * too, then puts the new state into the scene object that callers already hold.
 */
#include "engine/resource/resource_format_text.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "engine/output/output_sink.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/text_resource_parser.hpp"

namespace engine {

namespace {

// Steps a deep mode down to its plain form, so the deep reload reaches the file's direct
// dependencies; their own dependencies then load with REUSE.
ResourceCacheMode dependency_mode(ResourceCacheMode mode) {
    switch (mode) {
        case ResourceCacheMode::IGNORE_DEEP:
            return ResourceCacheMode::IGNORE;
        case ResourceCacheMode::REPLACE_DEEP:
            return ResourceCacheMode::REPLACE;
        default:
            return ResourceCacheMode::REUSE;
    }
}

}  // namespace

std::vector<String> ResourceFormatText::get_recognized_extensions() const {
    return {"tscn", "tres"};
}

// Walks one sequence at a time. Newlines are counted at the start of a sequence, so a broken
// sequence is reported on the line where it begins.
int ResourceFormatText::find_invalid_utf8(std::string_view text) {
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') ++line;
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            // A continuation byte (0x80 to 0xBF) with no lead before it ends up here, as does 0xF8
            // and above.
            return line;
        }
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // text is not read past it.
        if (i + length > text.size()) return line;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return line;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length. C0 80 decodes to 0, below the minimum of 0x80
        // for two bytes, so it is refused.
        if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return line;
        i += length;
    }
    return 0;
}

Ref<Resource> ResourceFormatText::parse_text(const String& path, std::string_view text,
                                             ResourceCacheMode cache_mode, String& error) {
    // Repeated from load() because this function can also be called directly with text that did
    // not come from there.
    if (text.size() > kMaxFileSize) {
        error = fmt::format("{}: the file is larger than 16 MiB", path);
        return {};
    }
    // The byte order mark holds no newline, so dropping it leaves the line numbers unchanged.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (const int line = find_invalid_utf8(text); line != 0) {
        error = fmt::format("{}:{}: the text is not valid UTF-8", path, line);
        return {};
    }
    TextResourceParser parser(path, text, dependency_mode(cache_mode));
    return parser.parse(error);
}

Ref<Resource> ResourceFormatText::load(const String& path, const String& real_path,
                                       const String& /*type_hint*/, ResourceCacheMode cache_mode,
                                       Error& error) {
    // The header decides the type; the loader checks the hint afterwards.
    std::error_code fs_error;
    const std::uintmax_t size = std::filesystem::file_size(real_path, fs_error);
    if (fs_error) {
        push_error(fmt::format("{}: cannot open the file ({})", path, fs_error.message()));
        error = ERR_FILE_NOT_FOUND;
        return {};
    }
    // Tested before reading, so an oversized file is not pulled into memory first.
    if (size > kMaxFileSize) {
        push_error(fmt::format("{}: the file is larger than 16 MiB", path));
        error = ERR_FILE_CORRUPT;
        return {};
    }
    std::ifstream file(real_path, std::ios::binary);
    String text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without the end-of-file bit, and is
    // caught here rather than parsed as empty text.
    if (!file && !file.eof()) {
        push_error(fmt::format("{}: cannot read the file", path));
        error = ERR_FILE_CANT_READ;
        return {};
    }
    String message;
    Ref<Resource> resource = parse_text(path, text, cache_mode, message);
    if (!resource) {
        push_error(message);
        error = ERR_PARSE_ERROR;
        return {};
    }
    error = OK;
    return resource;
}

Error ResourceFormatText::reload_into(Resource& target, const String& path,
                                      const String& real_path, ResourceCacheMode cache_mode) {
    auto* scene = cast_to<PackedScene>(&target);
    if (!scene) return ResourceFormatLoader::reload_into(target, path, real_path, cache_mode);
    Error error = OK;
    Ref<Resource> fresh = load(path, real_path, {}, cache_mode, error);
    // load() has already reported the reason, so only the code is passed on.
    if (!fresh) return error == OK ? FAILED : error;
    auto* fresh_scene = cast_to<PackedScene>(fresh.ptr());
    if (!fresh_scene) {
        push_error(fmt::format("{}: is now a {}, the cached resource a PackedScene", path,
                               fresh->get_class().str()));
        return ERR_FILE_UNRECOGNIZED;
    }
    // Reached only after a complete parse, so a failed reload leaves the old state in place.
    scene->set_state(fresh_scene->get_state());
    return OK;
}

}  // namespace engine
