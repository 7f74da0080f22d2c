#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/variant/string_name.hpp"

namespace engine {

// A path to a node, optionally followed by a property path: "Ships",
// "../Objects/Station", "/root/World", "%Field", "Sprite/Turrets:rotation".
// The node part is split into names at "/" (empty segments are dropped); the
// part after the first ":" is split into subnames at ":". A name "." stays as
// written, ".." means the parent and a name starting with "%" is a unique name
// that the scene tree resolves through the owner.
class NodePath {
public:
    NodePath() = default;
    NodePath(std::string_view path);    // NOLINT(google-explicit-constructor)
    NodePath(const char* path);         // NOLINT(google-explicit-constructor)
    NodePath(const std::string& path);  // NOLINT(google-explicit-constructor)

    bool is_absolute() const { return absolute_; }
    bool is_empty() const { return names_.empty() && subnames_.empty() && !absolute_; }
    std::size_t get_name_count() const { return names_.size(); }
    const StringName& get_name(std::size_t index) const { return names_.at(index); }
    std::size_t get_subname_count() const { return subnames_.size(); }
    const StringName& get_subname(std::size_t index) const { return subnames_.at(index); }
    const std::vector<StringName>& names() const { return names_; }
    const std::vector<StringName>& subnames() const { return subnames_; }

    // The subnames joined with ":", e.g. "position:x" ("" when there are none).
    std::string get_concatenated_subnames() const;
    // The canonical text: "/" for absolute paths, names joined by "/", then
    // ":" and each subname.
    std::string to_string() const;

    bool operator==(const NodePath& other) const;
    bool operator!=(const NodePath& other) const { return !(*this == other); }
    std::size_t hash() const;

private:
    std::vector<StringName> names_;
    std::vector<StringName> subnames_;
    bool absolute_ = false;
};

}  // namespace engine
