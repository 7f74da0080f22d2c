#include "engine/io/dir_access.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/output/output_sink.hpp"
#include "engine/project/project_settings.hpp"

namespace engine {

namespace {

// The error_code overload turns a failed query into false instead of an exception; an empty path
// counts as no folder.
bool is_folder(const String& absolute) {
    std::error_code error;
    return !absolute.empty() && std::filesystem::is_directory(absolute, error);
}

String join(std::string_view base, std::string_view name) {
    String out(base);
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

}  // namespace

std::unique_ptr<DirAccess> DirAccess::open(std::string_view path) {
    const String absolute = ProjectSettings::get_singleton()->globalize_path(path);
    if (!is_folder(absolute)) {
        push_error("DirAccess: cannot open folder '" + String(path) + "'");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<DirAccess>(new DirAccess(String(path), absolute));
}

// Unlike open(), this reports nothing when the folder is missing.
bool DirAccess::dir_exists_absolute(std::string_view path) {
    return is_folder(ProjectSettings::get_singleton()->globalize_path(path));
}

// An empty list can mean an empty folder or one that did not open; open() reports the latter.
// Hidden entries are left out, since the fresh object keeps its default.
std::vector<String> DirAccess::get_files_at(std::string_view path) {
    const auto dir = open(path);
    return dir ? dir->get_files() : std::vector<String>();
}

std::vector<String> DirAccess::get_directories_at(std::string_view path) {
    const auto dir = open(path);
    return dir ? dir->get_directories() : std::vector<String>();
}

std::vector<String> DirAccess::list(bool directories) const {
    std::vector<String> names;
    std::error_code error;
    std::filesystem::directory_iterator it(absolute_, error);
    // The folder may have vanished since open(), which gives an empty list.
    if (error) return names;
    for (const auto& entry : it) {
        String name = entry.path().filename().string();
        if (!include_hidden_ && name.starts_with('.')) continue;
        std::error_code kind_error;
        const bool is_dir = entry.is_directory(kind_error);
        if (kind_error) continue;
        // Entries that are neither folders nor regular files, such as sockets, appear in neither
        // listing.
        if (directories ? is_dir : (!is_dir && entry.is_regular_file(kind_error)))
            names.push_back(std::move(name));
    }
    // directory_iterator promises no order. This one is by byte value, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<String> DirAccess::get_files() const {
    return list(false);
}
std::vector<String> DirAccess::get_directories() const {
    return list(true);
}

String DirAccess::resolve(std::string_view name) const {
    if (name.starts_with('/') || ProjectSettings::is_resource_path(name)) {
        return ProjectSettings::get_singleton()->globalize_path(name);
    }
    if (ProjectSettings::is_resource_path(current_)) {
        return ProjectSettings::get_singleton()->globalize_path(join(current_, name));
    }
    // Folds ".." by text alone: "/data/maps" with "../x" becomes "/data/x".
    return std::filesystem::path(join(absolute_, name)).lexically_normal().string();
}

bool DirAccess::file_exists(std::string_view name) const {
    const String absolute = resolve(name);
    std::error_code error;
    return !absolute.empty() && std::filesystem::is_regular_file(absolute, error);
}

bool DirAccess::dir_exists(std::string_view name) const {
    return is_folder(resolve(name));
}

// Resolves against the old folder first and assigns only after the check, so a failed move leaves
// the object untouched.
bool DirAccess::change_dir(std::string_view to) {
    const String absolute = resolve(to);
    if (!is_folder(absolute)) return false;
    if (to.starts_with('/') || ProjectSettings::is_resource_path(to)) {
        current_ = String(to);
    } else if (ProjectSettings::is_resource_path(current_)) {
        // Keep the "res://" form, folded, so later relative names resolve inside the project.
        const String& root = ProjectSettings::get_singleton()->get_resource_path();
        String rel = absolute.size() > root.size() ? absolute.substr(root.size() + 1) : String();
        current_ = "res://" + rel;
    } else {
        current_ = absolute;
    }
    absolute_ = absolute;
    return true;
}

}  // namespace engine
