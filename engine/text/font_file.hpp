#pragma once

#include <cstdint>
#include <string>

#include "engine/object/error.hpp"
#include "engine/text/font.hpp"
#include "engine/variant/packed_arrays.hpp"

namespace engine {

// A font read from a TrueType or OpenType file (".ttf", ".otf"): the bytes
// are kept as its `data` property and read through the same FreeType face
// code as the fallback font, so measuring and painting agree. Files that
// are not fonts, or larger than 32 MiB, are refused and leave it empty.
class FontFile : public Font {
    VX_CLASS(FontFile, Font)

  public:
    static constexpr std::size_t kMaxBytes = 32u * 1024u * 1024u;

    // Reads the file at a real (not "res://") path; on failure reports
    // nothing itself and gives the reason in `why`.
    Error load_file(const std::string& real_path, std::string& why);
    // Reads a project path ("res://...") and reports a failure.
    Error load_dynamic_font(const String& path);

    PackedByteArray get_data() const { return data_; }
    // Bytes that are not a font (or too many) are refused with an error and
    // leave the font empty.
    void set_data(const PackedByteArray& data);

    static void _bind_methods(ClassBuilder<FontFile>& c);

  private:
    // Takes `data` as the face; false with `why` set when it is not a font.
    bool take_data(PackedByteArray data, std::string& why);

    PackedByteArray data_;
};

}  // namespace engine
