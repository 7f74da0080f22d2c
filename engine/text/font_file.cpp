/*
 * Loads a font from bytes or from a file and keeps the raw bytes next to the face built from them.
 * Both routes meet in take_data, which changes the object only once the bytes have proved
 * readable. They differ on failure: set_data clears the font, while loading from a file leaves the
 * previous one in place.
 */
#include "engine/text/font_file.hpp"

#include <fstream>

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/text/font_face.hpp"

namespace engine {

bool FontFile::take_data(PackedByteArray data, std::string& why) {
    if (data.size() > kMaxBytes) {
        why = "the font is larger than 32 MiB";
        return false;
    }
    // The bytes are not moved here because they are stored below, after the face has been
    // accepted.
    std::shared_ptr<const FontFace> face = FontFace::from_memory(data, why);
    if (!face) return false;
    set_face(std::move(face));
    data_ = std::move(data);
    return true;
}

void FontFile::set_data(const PackedByteArray& data) {
    std::string why;
    // Empty data is a plain way to clear the font and reports no error.
    if (data.empty()) {
        set_face(nullptr);
        data_.clear();
        return;
    }
    if (!take_data(data, why)) {
        set_face(nullptr);
        data_.clear();
        push_error("FontFile::set_data: " + why);
    }
}

Error FontFile::load_file(const std::string& real_path, std::string& why) {
    // Opening at the end lets tellg give the file size.
    std::ifstream in(real_path, std::ios::binary | std::ios::ate);
    if (!in) {
        why = "cannot open the file";
        return ERR_FILE_CANT_OPEN;
    }
    const std::streamoff size = in.tellg();
    // The size is checked before any memory is taken for the bytes.
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxBytes) {
        why = size < 0 ? "cannot read the file" : "the font is larger than 32 MiB";
        return ERR_FILE_CORRUPT;
    }
    PackedByteArray bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file skips the read; from_memory then refuses it, and the result is
    // ERR_FILE_CORRUPT.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        why = "cannot read the file";
        return ERR_FILE_CANT_OPEN;
    }
    if (!take_data(std::move(bytes), why)) return ERR_FILE_CORRUPT;
    return OK;
}

Error FontFile::load_dynamic_font(const String& path) {
    std::string why;
    const Error error = load_file(ProjectSettings::get_singleton()->globalize_path(path), why);
    if (error != OK) push_error("FontFile::load_dynamic_font: '" + path + "': " + why);
    return error;
}

void FontFile::_bind_methods(ClassBuilder<FontFile>& c) {
    c.doc("A font read from a TrueType or OpenType file.");
    c.method("get_data", &FontFile::get_data);
    c.method("set_data", &FontFile::set_data, {"data"});
    c.property("data", "get_data", "set_data");
}

}  // namespace engine
