#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/variant/string.hpp"

namespace engine {

// An open file, reached by a "res://" path (mapped to the project folder) or
// by a plain file system path. open() returns no object when the file cannot
// be opened and reports why on the engine's error output; the file closes
// when the object goes away. Reads past the end return what was there and
// set eof_reached().
class FileAccess {
  public:
    enum ModeFlags { READ = 1, WRITE = 2, READ_WRITE = 3, WRITE_READ = 7 };

    static std::unique_ptr<FileAccess> open(std::string_view path, ModeFlags mode);
    static bool file_exists(std::string_view path);
    // The whole file as text; empty (with the error) when it cannot be read.
    static String get_file_as_string(std::string_view path);

    ~FileAccess();
    FileAccess(const FileAccess&) = delete;
    FileAccess& operator=(const FileAccess&) = delete;

    bool is_open() const { return file_ != nullptr; }
    void close();

    // The path as given to open() and as found on disk.
    const String& get_path() const { return path_; }
    const String& get_path_absolute() const { return absolute_path_; }

    std::uint64_t get_length() const;
    std::uint64_t get_position() const;
    void seek(std::uint64_t position);
    bool eof_reached() const { return eof_; }

    // The whole file from its start, whatever the current position; a UTF-8
    // byte-order mark is dropped and, with skip_cr, every '\r' too.
    String get_as_text(bool skip_cr = false) const;
    // The next line without its "\n" (and without a "\r" before it).
    String get_line();
    std::vector<std::uint8_t> get_buffer(std::int64_t length);
    std::uint8_t get_8();

    void store_string(std::string_view text);
    void store_line(std::string_view line);
    void store_buffer(const std::vector<std::uint8_t>& bytes);
    void flush();

  private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using Handle = std::unique_ptr<std::FILE, Closer>;

    FileAccess(Handle file, ModeFlags mode, String path, String absolute_path);

    bool can_read() const;
    bool can_write() const;

    Handle file_;
    ModeFlags mode_;
    String path_;
    String absolute_path_;
    bool eof_ = false;
};

}  // namespace engine
