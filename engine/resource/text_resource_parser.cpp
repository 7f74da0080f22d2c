/*
 * Reads a text scene or resource in one pass and builds the object it describes. parse reads the
 * header, which creates main_, then hands each section tag to its parse_ method; that method sets
 * target_, which tells parse_property where the following assignments go. Resource properties are
 * applied at once, while nodes and connections collect in scene_ until finish_scene has tried them
 * out. References resolve against external_ and embedded_, so a section must come before its first
 * use. The first failure ends the parse with a null result.
 */
#include "engine/resource/text_resource_parser.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/object/class_db.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/resource/stored_property.hpp"
#include "engine/scene/node.hpp"

namespace engine {

namespace {

// The files being parsed on this thread, outermost first: a dependency
// already on it is a cycle, and its length bounds nesting.
thread_local std::vector<String> loading;

// The outermost file counts as one, so a chain of 32 files loads, and an external resource named
// in the 32nd is refused.
constexpr std::size_t kMaxNesting = 32;

// Removes the path in the destructor, so each early return in parse leaves the stack as it was. A
// copy would pop twice, hence no copying.
struct LoadingGuard {
    explicit LoadingGuard(const String& path) { loading.push_back(path); }
    ~LoadingGuard() { loading.pop_back(); }
    LoadingGuard(const LoadingGuard&) = delete;
    LoadingGuard& operator=(const LoadingGuard&) = delete;
};

// An id is written as a string in format 3 and as an integer in older files.
bool id_text(const Variant& value, String& out) {
    if (const String* text = value.get_if<String>()) {
        out = *text;
        // An empty string does not count as an id, so the caller reports it like a missing one.
        return !out.empty();
    }
    // Integers become decimal text, so id=1 and id="1" name the same entry and clash if both are
    // declared.
    if (const std::int64_t* number = value.get_if<std::int64_t>()) {
        out = std::to_string(*number);
        return true;
    }
    return false;
}

}  // namespace

// Passes itself to the value parser so that ExtResource and SubResource references inside values
// can be looked up through resolve.
TextResourceParser::TextResourceParser(String path, std::string_view text,
                                       ResourceCacheMode dependency_mode)
    : path_(std::move(path)), parser_(text, this), dependency_mode_(dependency_mode) {}

// Keeps only the first error, so a later, more general one cannot hide the cause. Returns false so
// that a check can report and leave in one statement.
bool TextResourceParser::fail(int line, String why) {
    if (error_.empty()) {
        error_ = std::move(why);
        error_line_ = line;
    }
    return false;
}

// Finds only sections already read: a reference to a later section, or to the sub-resource still
// being filled in, is an unknown id.
bool TextResourceParser::resolve(bool external, const String& id, Variant& out, String& why) {
    const auto& table = external ? external_ : embedded_;
    const auto found = table.find(id);
    if (found == table.end()) {
        why = fmt::format("unknown {} id \"{}\"", external ? "ExtResource" : "SubResource", id);
        return false;
    }
    out = Variant(found->second);
    return true;
}

// An unlisted field is an error rather than ignored, so a misspelt name does not silently lose its
// value. An empty list permits no fields at all.
bool TextResourceParser::check_fields(const VariantParser::Tag& tag,
                                      std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : tag.fields) {
        if (std::find(known.begin(), known.end(), key) == known.end())
            return fail(tag.line, fmt::format("unknown field '{}' in [{}]", key, tag.name));
    }
    return true;
}

// When an optional field is absent, out keeps its old value and the result is still true. An empty
// string also satisfies a required field, so callers that need text must test for it themselves.
bool TextResourceParser::text_field(const VariantParser::Tag& tag, std::string_view key,
                                    bool required, String& out) {
    const Variant* value = tag.find(key);
    if (!value) {
        if (required) return fail(tag.line, fmt::format("[{}] needs '{}'", tag.name, key));
        return true;
    }
    if (const String* text = value->get_if<String>()) {
        out = *text;
    } else if (const StringName* name = value->get_if<StringName>()) {
        out = name->str();
    } else if (const NodePath* node_path = value->get_if<NodePath>()) {
        out = node_path->to_string();
    } else {
        return fail(tag.line, fmt::format("'{}' of [{}] must be a string, got a {}", key,
                                          tag.name, value->type_name()));
    }
    return true;
}

// A relative target is taken from the folder of this file: in "scenes/main.tscn", "tree.png"
// becomes "scenes/tree.png". If path_ has no slash the target is returned as it is.
String TextResourceParser::resolve_relative(const String& target) const {
    if (ProjectSettings::is_resource_path(target) || target.starts_with("/")) return target;
    const std::size_t slash = path_.find_last_of('/');
    return slash == String::npos ? target : path_.substr(0, slash + 1) + target;
}

bool TextResourceParser::parse_header(const VariantParser::Tag& tag) {
    if (tag.name != "gd_scene" && tag.name != "gd_resource") {
        return fail(tag.line, fmt::format("the file starts with [{}], not [gd_scene] or "
                                          "[gd_resource]",
                                          tag.name));
    }
    is_scene_ = tag.name == "gd_scene";
    if (is_scene_) {
        // The allowed fields depend on the kind of file, so is_scene_ has to be set first.
        if (!check_fields(tag, {"format", "load_steps", "uid"})) return false;
    } else if (!check_fields(tag, {"type", "format", "load_steps", "uid", "script_class"})) {
        return false;
    }
    // A header without a format is accepted; one that is present must be the supported integer.
    if (const Variant* format = tag.find("format")) {
        const std::int64_t* number = format->get_if<std::int64_t>();
        if (!number || *number != kFormatVersion)
            return fail(tag.line, fmt::format("unsupported format {} (this engine reads format {})",
                                              format->stringify(), kFormatVersion));
    }
    if (is_scene_) {
        // The scene starts without its state. Sections fill scene_, and finish_scene attaches it
        // once it has proved buildable.
        auto scene = make_ref<PackedScene>();
        scene_ = std::make_shared<SceneState>();
        scene_->path = path_;
        main_ = scene;
        return true;
    }
    String type;
    if (!text_field(tag, "type", true, type)) return false;
    const StringName class_name(type);
    if (!ClassDB::class_exists(class_name) || !ClassDB::is_parent_class(class_name, "Resource"))
        return fail(tag.line, fmt::format("unknown resource type {}", type));
    // PackedScene is excluded because its content comes from node sections, which are read only
    // under a [gd_scene] header.
    if (!ClassDB::can_instantiate(class_name) || class_name == StringName("PackedScene"))
        return fail(tag.line, fmt::format("resource type {} cannot be created", type));
    Variant made = ClassDB::instantiate(class_name);
    main_ = Ref<Resource>(cast_to<Resource>(made.get_object()));
    if (!main_) return fail(tag.line, fmt::format("cannot create a {}", type));
    return true;
}

bool TextResourceParser::parse_ext_resource(const VariantParser::Tag& tag) {
    if (!check_fields(tag, {"type", "uid", "path", "id"})) return false;
    String type;
    String target;
    String id;
    if (!text_field(tag, "type", false, type) || !text_field(tag, "path", true, target))
        return false;
    const Variant* id_value = tag.find("id");
    if (!id_value || !id_text(*id_value, id)) return fail(tag.line, "[ext_resource] needs an 'id'");
    if (external_.contains(id)) return fail(tag.line, fmt::format("ExtResource id \"{}\" is used twice", id));

    // Normalized before the comparison below, so that different spellings of one path do not slip
    // past the cycle test.
    const String dependency = ResourceLoader::normalize_path(resolve_relative(target));
    if (dependency.empty()) return fail(tag.line, fmt::format("refused path \"{}\"", target));
    // If a.tres names b.tres and b.tres names a.tres, the stack holds both when the second
    // reference is read, and a.tres is found on it. This must come before the load, which would
    // otherwise recurse.
    if (std::find(loading.begin(), loading.end(), dependency) != loading.end()) {
        return fail(tag.line, fmt::format("\"{}\" refers back to itself through \"{}\"",
                                          loading.front(), dependency));
    }
    if (loading.size() >= kMaxNesting)
        return fail(tag.line, fmt::format("resources nested deeper than {}", kMaxNesting));
    if (!type.empty() && !ClassDB::class_exists(StringName(type)))
        return fail(tag.line, fmt::format("unknown resource type {}", type));

    Ref<Resource> loaded = ResourceLoader::load(dependency, type, dependency_mode_);
    if (!loaded) return fail(tag.line, fmt::format("cannot load \"{}\"", dependency));
    // target_ is left at None, so an assignment directly after an [ext_resource] tag is refused.
    external_.emplace(std::move(id), std::move(loaded));
    return true;
}

bool TextResourceParser::parse_sub_resource(const VariantParser::Tag& tag) {
    if (!check_fields(tag, {"type", "id"})) return false;
    String type;
    String id;
    if (!text_field(tag, "type", true, type)) return false;
    const Variant* id_value = tag.find("id");
    if (!id_value || !id_text(*id_value, id)) return fail(tag.line, "[sub_resource] needs an 'id'");
    // Checked before the object is created. Embedded and external ids live in separate tables, so
    // the same id may occur once in each.
    if (embedded_.contains(id)) return fail(tag.line, fmt::format("SubResource id \"{}\" is used twice", id));
    const StringName class_name(type);
    if (!ClassDB::class_exists(class_name) || !ClassDB::is_parent_class(class_name, "Resource"))
        return fail(tag.line, fmt::format("unknown resource type {}", type));
    if (!ClassDB::can_instantiate(class_name) || class_name == StringName("PackedScene"))
        return fail(tag.line, fmt::format("resource type {} cannot be created", type));
    Variant made = ClassDB::instantiate(class_name);
    Ref<Resource> resource(cast_to<Resource>(made.get_object()));
    if (!resource) return fail(tag.line, fmt::format("cannot create a {}", type));
    // Listed once its section ends, so it cannot refer to itself.
    target_ = Target::SubResource;
    // Assignments that follow are applied straight to this object; the id waits in pending_id_
    // until close_section enters both in the table.
    target_resource_ = resource;
    pending_id_ = std::move(id);
    return true;
}

bool TextResourceParser::parse_node(const VariantParser::Tag& tag) {
    if (!check_fields(tag, {"name", "type", "parent", "instance", "index", "unique_id", "owner",
                            "groups"}))
        return false;
    // The field is on the known list just to get this specific message instead of "unknown field".
    if (tag.find("owner")) return fail(tag.line, "[node] 'owner' is not supported");
    if (const Variant* groups = tag.find("groups")) {
        const Array* list = groups->get_if<Array>();
        // An empty groups array asks for nothing and is let through.
        if (!list || !list->is_empty()) return fail(tag.line, "node groups are not supported");
    }
    SceneNodeData node;
    node.line = tag.line;
    String name;
    String type;
    String parent;
    if (!text_field(tag, "name", true, name) || !text_field(tag, "type", false, type) ||
        !text_field(tag, "parent", false, parent))
        return false;
    if (name.empty()) return fail(tag.line, "a node needs a name");
    node.name = StringName(name);
    // Decided by whether the field is there, not by its text: parent="" is a child of the root,
    // because empty text becomes "." below.
    node.is_root = tag.find("parent") == nullptr;
    // Together with the next check this makes the first node the root and keeps it the only one.
    if (node.is_root && !scene_->nodes.empty())
        return fail(tag.line, fmt::format("node \"{}\" has no parent, but the scene already has a root", name));
    if (!node.is_root && scene_->nodes.empty())
        return fail(tag.line, "the first node must be the root (no parent)");
    node.parent = NodePath(parent.empty() ? String(".") : parent);
    if (node.parent.is_absolute()) return fail(tag.line, "a parent path must be relative to the root");

    if (const Variant* index = tag.find("index")) {
        std::int64_t value = -1;
        if (const std::int64_t* number = index->get_if<std::int64_t>()) {
            value = *number;
        } else if (const String* text = index->get_if<String>()) {
            // The whole text must be a number: "3" gives 3, but "3x" stops at the x and becomes
            // -1. Empty or overflowing text sets ec and ends the same way, so one test below
            // covers each bad form.
            const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
            if (ec != std::errc() || end != text->data() + text->size()) value = -1;
        }
        if (value < 0) return fail(tag.line, "a node index must be a number from 0");
        node.index = value;
    }

    if (const Variant* instance = tag.find("instance")) {
        if (!type.empty()) return fail(tag.line, "a node has either a type or an instance");
        const auto* scene = cast_to<PackedScene>(instance->get_object());
        if (!scene) return fail(tag.line, "'instance' must be an ExtResource of a PackedScene");
        // The const is cast away because node.instance holds a Ref to a non-const Resource; the
        // scene is not modified here.
        node.instance = Ref<Resource>(const_cast<PackedScene*>(scene));
    } else if (!type.empty()) {
        const StringName class_name(type);
        if (!ClassDB::class_exists(class_name) || !ClassDB::is_parent_class(class_name, "Node"))
            return fail(tag.line, fmt::format("unknown node type {}", type));
        if (!ClassDB::can_instantiate(class_name))
            return fail(tag.line, fmt::format("node type {} cannot be created", type));
        node.type = class_name;
    } else if (node.is_root) {
        return fail(tag.line, "the root node needs a type or an instance");
    }
    // Added before its properties are read, because parse_property appends them to the last node
    // in the list.
    scene_->nodes.push_back(std::move(node));
    target_ = Target::Node;
    return true;
}

// Only the form of the fields is checked; whether the two node paths lead anywhere is not looked
// at in this method.
bool TextResourceParser::parse_connection(const VariantParser::Tag& tag) {
    if (!check_fields(tag, {"signal", "from", "to", "method", "flags", "binds", "unbinds"}))
        return false;
    SceneConnectionData connection;
    connection.line = tag.line;
    String signal;
    String from;
    String to;
    String method;
    if (!text_field(tag, "signal", true, signal) || !text_field(tag, "from", true, from) ||
        !text_field(tag, "to", true, to) || !text_field(tag, "method", true, method))
        return false;
    connection.signal = StringName(signal);
    connection.from = NodePath(from);
    connection.to = NodePath(to);
    connection.method = StringName(method);
    if (const Variant* flags = tag.find("flags")) {
        const std::int64_t* number = flags->get_if<std::int64_t>();
        // Accepts 0 to 65535, so the cast to 32 unsigned bits below cannot change the value.
        if (!number || *number < 0 || *number > 0xFFFF)
            return fail(tag.line, "connection flags must be a small non-negative integer");
        connection.flags = static_cast<std::uint32_t>(*number);
    }
    if (const Variant* binds = tag.find("binds")) {
        const Array* list = binds->get_if<Array>();
        if (!list) return fail(tag.line, "connection binds must be an array");
        connection.binds = *list;
    }
    if (const Variant* unbinds = tag.find("unbinds")) {
        const std::int64_t* number = unbinds->get_if<std::int64_t>();
        // Zero means nothing is dropped, so it is accepted and not stored.
        if (!number || *number != 0) return fail(tag.line, "connection unbinds are not supported");
    }
    scene_->connections.push_back(std::move(connection));
    target_ = Target::None;
    return true;
}

bool TextResourceParser::parse_editable(const VariantParser::Tag& tag) {
    if (!check_fields(tag, {"path"})) return false;
    String path;
    if (!text_field(tag, "path", true, path)) return false;
    scene_->editable_instances.emplace_back(path);
    target_ = Target::None;
    return true;
}

// A node's assignment is recorded with its line for the later build, whereas a resource's is
// applied to the object right away.
bool TextResourceParser::parse_property(const String& key, const Variant& value, int line) {
    switch (target_) {
        case Target::None:
            return fail(line, fmt::format("property '{}' outside a section that takes properties", key));
        case Target::Node: {
            // The list cannot be empty here, since target_ becomes Node only after a node was
            // added.
            SceneNodeData& node = scene_->nodes.back();
            // Claims the name when a non-root node that has a type or an instance turns the flag
            // on. insert reports false for a name already taken. The property itself is still
            // stored below like any other.
            if (key == "unique_name_in_owner" && value.booleanize() && !node.is_root &&
                (node.instance || !node.type.empty())) {
                if (!unique_names_.insert(node.name).second)
                    return fail(line, fmt::format("the unique name \"%{}\" is used twice", node.name.str()));
            }
            node.properties.push_back(ScenePropertyData{line, key, value});
            return true;
        }
        case Target::SubResource:
        case Target::MainResource: {
            if (key == "resource_path") return fail(line, "'resource_path' cannot be set from a file");
            String why;
            // Properties set before this one stay on the object, but a failure makes parse return
            // null, so the half-filled resource is not handed out.
            if (!set_stored_property(*target_resource_, key, value, why)) return fail(line, why);
            return true;
        }
    }
    return false;
}

bool TextResourceParser::finish_scene() {
    if (scene_->nodes.empty()) return fail(parser_.line(), "the scene has no nodes");
    // One trial build finds every fault the file's data can cause.
    String why;
    // The tree is built only to see whether it can be, and is freed again below.
    Node* trial = scene_->instantiate(why);
    if (!trial) {
        error_ = why;
        // Set directly rather than through fail: a line of -1 tells parse to pass the message on
        // without the path and line in front.
        error_line_ = -1;
        return false;
    }
    trial->free();
    // Attached after the trial, so a PackedScene returned by parse has a state that was built
    // successfully once.
    cast_to<PackedScene>(main_.ptr())->set_state(scene_);
    return true;
}

Ref<Resource> TextResourceParser::parse(String& error) {
    // Must come before the sections are read, so that files loaded on the way find this path on
    // the stack.
    LoadingGuard guard(path_);
    // Picks the message in order of detail: an error set by this class, then one from the value
    // parser, then a general one. With a line number it reads like "scenes/main.tscn:12: the
    // reason".
    auto failed = [&]() -> Ref<Resource> {
        if (error_.empty()) {
            error_ = parser_.error().empty() ? String("cannot parse the file") : parser_.error();
            error_line_ = parser_.error_line();
        }
        error = error_line_ < 0 ? error_ : fmt::format("{}:{}: {}", path_, error_line_, error_);
        return {};
    };
    // Publishes a finished sub-resource under its id and drops the current target, so assignments
    // cannot reach the section before.
    auto close_section = [&]() {
        if (target_ == Target::SubResource) embedded_.emplace(std::move(pending_id_), target_resource_);
        target_resource_ = Ref<Resource>();
        target_ = Target::None;
    };

    if (!parser_.skip_to_next_item()) {
        fail(1, "the file is empty");
        return failed();
    }
    VariantParser::Tag tag;
    if (parser_.peek() != '[' || !parser_.parse_tag(tag)) {
        // A parser error means the tag itself was malformed, and failed reports that one instead.
        if (parser_.error().empty()) fail(parser_.line(), "the file must start with [gd_scene] or [gd_resource]");
        return failed();
    }
    if (!parse_header(tag)) return failed();

    bool main_section_seen = false;
    while (parser_.skip_to_next_item()) {
        if (parser_.peek() != '[') {
            String key;
            Variant value;
            int line = 0;
            // The value is parsed before it is applied; if parsing fails, parse_property does not
            // run and the parser's own error is reported.
            if (!parser_.parse_assignment(key, value, line) || !parse_property(key, value, line))
                return failed();
            continue;
        }
        // Runs before the next tag is parsed, because that tag's fields may already refer to the
        // sub-resource that has just ended.
        close_section();
        if (!parser_.parse_tag(tag)) return failed();
        bool ok = false;
        if (tag.name == "ext_resource") {
            ok = parse_ext_resource(tag);
        } else if (tag.name == "sub_resource") {
            ok = parse_sub_resource(tag);
        } else if (tag.name == "resource" && !is_scene_) {
            // The braces allow no fields on [resource]. The section itself is optional: without it
            // main_ is returned with the values it was created with.
            ok = check_fields(tag, {}) &&
                 (!main_section_seen || fail(tag.line, "[resource] is given twice"));
            main_section_seen = true;
            target_ = Target::MainResource;
            target_resource_ = main_;
        } else if (is_scene_ && tag.name == "node") {
            ok = parse_node(tag);
        } else if (is_scene_ && tag.name == "connection") {
            ok = parse_connection(tag);
        } else if (is_scene_ && tag.name == "editable") {
            ok = parse_editable(tag);
        } else {
            ok = fail(tag.line, fmt::format("unknown section [{}] in a {} file", tag.name,
                                            is_scene_ ? "scene" : "resource"));
        }
        if (!ok) return failed();
    }
    // The loop also ends when the parser fails, so the end of the file and a syntax error are told
    // apart here.
    if (!parser_.error().empty()) return failed();
    // The last section has no tag after it to close it.
    close_section();
    if (is_scene_ && !finish_scene()) return failed();
    return main_;
}

}  // namespace engine
