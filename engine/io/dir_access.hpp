#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/variant/string.hpp"

namespace engine {

// An open folder, reached by a "res://" path or a plain file system path.
// Listings are sorted by name so that walking them is deterministic, and skip
// hidden entries (names starting with ".") unless asked to include them.
class DirAccess {
  public:
    // No object (and an error on the engine's error output) when the path
    // is not a readable folder.
    static std::unique_ptr<DirAccess> open(std::string_view path);
    static bool dir_exists_absolute(std::string_view path);
    static std::vector<String> get_files_at(std::string_view path);
    static std::vector<String> get_directories_at(std::string_view path);

    std::vector<String> get_files() const;
    std::vector<String> get_directories() const;
    // Relative names are taken inside the current folder.
    bool file_exists(std::string_view name) const;
    bool dir_exists(std::string_view name) const;
    // Moves into a folder given relative to the current one or as a full path;
    // false (nothing changes) when it is not a folder.
    bool change_dir(std::string_view to);
    const String& get_current_dir() const { return current_; }

    void set_include_hidden(bool include) { include_hidden_ = include; }
    bool get_include_hidden() const { return include_hidden_; }

  private:
    DirAccess(String current, String absolute)
        : current_(std::move(current)), absolute_(std::move(absolute)) {}

    std::vector<String> list(bool directories) const;
    String resolve(std::string_view name) const;

    String current_;   // as the caller named it ("res://..." or a system path)
    String absolute_;  // on disk
    bool include_hidden_ = false;
};

}  // namespace engine
