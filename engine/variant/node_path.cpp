/*
 * Parses path text once into interned names, then compares, hashes and prints from those pieces,
 * never from the original text. The constructors taking other string types hand over to the
 * string_view one, which cuts the text at its first ":" and splits each half.
 */
#include "engine/variant/node_path.hpp"

#include <functional>

namespace engine {

namespace {

// Appends the non-empty pieces to out: "a//b/" gives a and b, since an empty piece has end ==
// start.
void split_into(std::string_view text, char separator, std::vector<StringName>& out) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

NodePath::NodePath(std::string_view path) {
    std::string_view node_part = path;
    std::string_view property_part;
    if (std::size_t colon = path.find(':'); colon != std::string_view::npos) {
        node_part = path.substr(0, colon);
        property_part = path.substr(colon + 1);
    }
    // Must read the slash before the split drops it: "/root" and "root" both yield the one name
    // root.
    absolute_ = !node_part.empty() && node_part.front() == '/';
    split_into(node_part, '/', names_);
    split_into(property_part, ':', subnames_);
}

NodePath::NodePath(const char* path) : NodePath(std::string_view(path ? path : "")) {}
NodePath::NodePath(const std::string& path) : NodePath(std::string_view(path)) {}

std::string NodePath::get_concatenated_subnames() const {
    std::string out;
    for (std::size_t i = 0; i < subnames_.size(); ++i) {
        if (i > 0) out += ':';
        out += subnames_[i].str();
    }
    return out;
}

std::string NodePath::to_string() const {
    std::string out = absolute_ ? "/" : "";
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (i > 0) out += '/';
        out += names_[i].str();
    }
    for (const StringName& sub : subnames_) {
        out += ':';
        out += sub.str();
    }
    return out;
}

bool NodePath::operator==(const NodePath& other) const {
    return absolute_ == other.absolute_ && names_ == other.names_ && subnames_ == other.subnames_;
}

// StringName hashes its entry's address, so the value holds only within one run.
std::size_t NodePath::hash() const {
    std::size_t h = absolute_ ? 0x9e3779b97f4a7c15ULL : 0;
    for (const StringName& n : names_) h = h * 31 + n.hash();
    for (const StringName& n : subnames_) h = h * 37 + n.hash();
    return h;
}

}  // namespace engine
