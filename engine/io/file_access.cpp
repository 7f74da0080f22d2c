/*
 * Reads and writes files through a C stdio stream, after ProjectSettings has mapped the path to
 * disk. open() checks the mode and path and is the way to get an object; the read and store
 * methods then test the handle and mode bits, so on a closed file or in the wrong mode they return
 * empty values or do nothing. Reads share one stream position and set the end flag when they run
 * out of data, and seek() clears it.
 */
#include "engine/io/file_access.hpp"

#include <filesystem>
#include <system_error>

#include "engine/output/output_sink.hpp"
#include "engine/project/project_settings.hpp"

namespace engine {

namespace {

// Binary modes keep line ends and byte counts unchanged on each platform. READ_WRITE needs an
// existing file and keeps its content, while WRITE_READ creates the file or empties it.
const char* fopen_mode(FileAccess::ModeFlags mode) {
    switch (mode) {
        case FileAccess::READ:
            return "rb";
        case FileAccess::WRITE:
            return "wb";
        case FileAccess::READ_WRITE:
            return "r+b";
        case FileAccess::WRITE_READ:
            return "w+b";
    }
    // Reached by a number cast to ModeFlags that is none of the four modes; open() turns it into
    // an error.
    return nullptr;
}

}  // namespace

FileAccess::FileAccess(Handle file, ModeFlags mode, String path, String absolute_path)
    : file_(std::move(file)),
      mode_(mode),
      path_(std::move(path)),
      absolute_path_(std::move(absolute_path)) {}

// The handle's deleter closes the stream, which also writes out buffered data; after close() there
// is nothing left to do.
FileAccess::~FileAccess() = default;

std::unique_ptr<FileAccess> FileAccess::open(std::string_view path, ModeFlags mode) {
    const char* fmode = fopen_mode(mode);
    if (fmode == nullptr) {
        push_error("FileAccess: invalid open mode for '" + String(path) + "'");
        return nullptr;
    }
    const String absolute = ProjectSettings::get_singleton()->globalize_path(path);
    if (absolute.empty()) {
        push_error("FileAccess: cannot resolve '" + String(path) + "'");
        return nullptr;
    }
    std::error_code error;
    // On some platforms, Linux among them, fopen() opens a folder for reading and the failure
    // shows up only at the first read.
    if (std::filesystem::is_directory(absolute, error)) {
        push_error("FileAccess: '" + String(path) + "' is a folder");
        return nullptr;
    }
    Handle file(std::fopen(absolute.c_str(), fmode));
    if (!file) {
        push_error("FileAccess: cannot open '" + String(path) + "'");
        return nullptr;
    }
    return std::unique_ptr<FileAccess>(
        new FileAccess(std::move(file), mode, String(path), absolute));
}

bool FileAccess::file_exists(std::string_view path) {
    const String absolute = ProjectSettings::get_singleton()->globalize_path(path);
    std::error_code error;
    return !absolute.empty() && std::filesystem::is_regular_file(absolute, error);
}

// The local object closes the file on return. An empty result may also come from an empty file.
String FileAccess::get_file_as_string(std::string_view path) {
    const auto file = open(path, READ);
    return file ? file->get_as_text() : String();
}

// Resetting an already empty handle does nothing, so a second call is harmless.
void FileAccess::close() {
    file_.reset();
}

// The modes are bit sets: WRITE_READ is 7, so it holds both READ (1) and WRITE (2), as does
// READ_WRITE (3).
bool FileAccess::can_read() const {
    return file_ && (mode_ & READ) != 0;
}
bool FileAccess::can_write() const {
    return file_ && (mode_ & WRITE) != 0;
}

std::uint64_t FileAccess::get_length() const {
    if (!file_) return 0;
    std::error_code error;
    const auto size = std::filesystem::file_size(absolute_path_, error);
    // Buffered writes are not on disk yet; the larger of the two is the length.
    const long position = std::ftell(file_.get());
    // A new file with 10 stored but unflushed bytes has size 0 on disk and position 10, so the
    // length is 10. A failed size query counts as 0.
    std::uint64_t length = error ? 0 : static_cast<std::uint64_t>(size);
    if (position > 0 && static_cast<std::uint64_t>(position) > length)
        length = static_cast<std::uint64_t>(position);
    return length;
}

std::uint64_t FileAccess::get_position() const {
    if (!file_) return 0;
    const long position = std::ftell(file_.get());
    // ftell() returns -1 on failure, reported here as 0.
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

// In the two modes that both read and write, C stdio requires a repositioning such as this between
// a read and a following write; going from writing to reading needs this or flush().
void FileAccess::seek(std::uint64_t position) {
    if (!file_) return;
    std::fseek(file_.get(), static_cast<long>(position), SEEK_SET);
    // The new position may have data after it, so the end has to be found again by a read.
    eof_ = false;
}

String FileAccess::get_as_text(bool skip_cr) const {
    if (!can_read()) return {};
    std::FILE* f = file_.get();
    // The method is const to callers, so the position is remembered here and put back after the
    // read.
    const long restore = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    String text;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
    // Reading to the end set the stream's own end mark. It is cleared here, and eof_ is left alone
    // because the caller's position has not moved.
    std::clearerr(f);
    if (restore >= 0) std::fseek(f, restore, SEEK_SET);
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (skip_cr) std::erase(text, '\r');
    return text;
}

// For "a\nb" the calls return "a", then "b" with the end flag set, as no newline stopped the
// second. For "a\n" the flag comes only with a further, empty line.
String FileAccess::get_line() {
    String line;
    if (!can_read()) return line;
    // An int keeps EOF distinct from the byte 0xFF.
    int c = 0;
    while ((c = std::fgetc(file_.get())) != EOF) {
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (c == EOF) eof_ = true;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::vector<std::uint8_t> FileAccess::get_buffer(std::int64_t length) {
    std::vector<std::uint8_t> bytes;
    if (!can_read() || length <= 0) return bytes;
    bytes.resize(static_cast<std::size_t>(length));
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file_.get());
    // Asking for 10 bytes with 4 left returns 4 and sets the flag; asking for exactly 4 leaves it
    // unset.
    if (got < bytes.size()) {
        eof_ = true;
        bytes.resize(got);
    }
    return bytes;
}

// A 0 can be a real byte or the end of the file; eof_reached() tells them apart on a readable
// file.
std::uint8_t FileAccess::get_8() {
    if (!can_read()) return 0;
    const int c = std::fgetc(file_.get());
    if (c == EOF) {
        eof_ = true;
        return 0;
    }
    return static_cast<std::uint8_t>(c);
}

void FileAccess::store_string(std::string_view text) {
    if (!can_write()) return;
    // The size is passed explicitly, so zero bytes inside the text are written too.
    std::fwrite(text.data(), 1, text.size(), file_.get());
}

void FileAccess::store_line(std::string_view line) {
    store_string(line);
    store_string("\n");
}

void FileAccess::store_buffer(const std::vector<std::uint8_t>& bytes) {
    if (!can_write()) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
}

// Hands buffered bytes to the system, so that others who open the file can see them.
void FileAccess::flush() {
    if (file_) std::fflush(file_.get());
}

}  // namespace engine
