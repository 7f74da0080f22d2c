#include "engine/project/project_settings.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

namespace engine {

ProjectSettings* ProjectSettings::get_singleton() {
    static ProjectSettings instance;
    return &instance;
}

void ProjectSettings::set_resource_path(std::string_view folder) {
    if (folder.empty()) {
        resource_path_.clear();
        return;
    }
    std::error_code error;
    std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(folder), error);
    if (error) absolute = std::filesystem::path(folder);
    // Normalising keeps a trailing slash, so "/games/demo/" loses it in the loop below, while the
    // root "/" stays whole.
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    resource_path_ = std::move(text);
}

std::optional<std::vector<std::string_view>> ProjectSettings::fold_resource_segments(std::string_view path) {
    // A ".." with nothing left to pop would leave the project folder.
    std::vector<std::string_view> segments;
    std::string_view rest = path.substr(6);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (segments.empty()) return std::nullopt;
            segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    return segments;
}

std::string ProjectSettings::globalize_path(std::string_view path) const {
    if (!is_resource_path(path)) return std::string(path);
    if (resource_path_.empty()) return {};

    const auto segments = fold_resource_segments(path);
    if (!segments) return {};
    std::string out = resource_path_;
    for (const std::string_view segment : *segments) {
        // A mounted root "/" already ends in a slash.
        if (out.empty() || out.back() != '/') out += '/';
        out += segment;
    }
    return out;
}

}  // namespace engine
