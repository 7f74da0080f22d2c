#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where "res://" points: the game project's folder. The host sets it from
// its --project argument; a test mounts a fixture folder in its place. Paths
// are resolved lexically ("." and ".." folded) and a "res://" path that would
// climb above the project folder is refused, so resources cannot name files
// outside the project.
class ProjectSettings {
  public:
    static ProjectSettings* get_singleton();

    // Sets the folder behind "res://" (made absolute); an empty text unmounts it.
    void set_resource_path(std::string_view folder);
    const std::string& get_resource_path() const { return resource_path_; }

    // A "res://" path as a file system path; any other path comes back
    // unchanged. Empty when the path is refused: nothing is mounted, or it
    // climbs out of the project folder.
    std::string globalize_path(std::string_view path) const;

    static bool is_resource_path(std::string_view path) { return path.starts_with("res://"); }
    // The segments of a "res://" path after folding "." and ".." and empty
    // segments; nothing when a ".." would climb above the project folder.
    // The views point into `path`.
    static std::optional<std::vector<std::string_view>> fold_resource_segments(std::string_view path);

  private:
    ProjectSettings() = default;

    std::string resource_path_;
};

}  // namespace engine
