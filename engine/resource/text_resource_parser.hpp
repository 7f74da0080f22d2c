#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/object/ref.hpp"
#include "engine/resource/resource.hpp"
#include "engine/resource/resource_format_loader.hpp"
#include "engine/resource/scene_state.hpp"
#include "engine/resource/variant_parser.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// Reads one text scene or resource file (already checked for size and
// UTF-8) into its resource: a PackedScene for "[gd_scene]" files, the
// header's class for "[gd_resource type=...]" files, whatever the file's
// extension.
//
// Sections: the header, [ext_resource] (loaded through the ResourceLoader,
// with the cache mode the dependencies get), [sub_resource] (created and
// given its properties; later sections may refer to it), [resource] (the
// main resource's properties), [node], [connection] and [editable]. A scene
// is built once on trial at the end, so missing parents, unknown
// properties, bad values and connections to missing nodes, signals or
// methods are found at load, with their line, rather than at instantiate().
class TextResourceParser : private VariantParser::ResourceResolver {
public:
    static constexpr int kFormatVersion = 3;

    TextResourceParser(String path, std::string_view text, ResourceCacheMode dependency_mode);

    // The resource, or null with `error` as "path:line: reason".
    Ref<Resource> parse(String& error);

private:
    enum class Target { None, SubResource, MainResource, Node };

    bool resolve(bool external, const String& id, Variant& out, String& why) override;

    bool fail(int line, String why);
    bool parse_header(const VariantParser::Tag& tag);
    bool parse_ext_resource(const VariantParser::Tag& tag);
    bool parse_sub_resource(const VariantParser::Tag& tag);
    bool parse_node(const VariantParser::Tag& tag);
    bool parse_connection(const VariantParser::Tag& tag);
    bool parse_editable(const VariantParser::Tag& tag);
    bool parse_property(const String& key, const Variant& value, int line);
    // Fields a section may carry; any other is refused.
    bool check_fields(const VariantParser::Tag& tag, std::initializer_list<std::string_view> known);
    bool text_field(const VariantParser::Tag& tag, std::string_view key, bool required,
                    String& out);
    bool finish_scene();
    // An ext_resource path relative to this file made absolute.
    String resolve_relative(const String& target) const;

    String path_;
    VariantParser parser_;
    ResourceCacheMode dependency_mode_;
    String error_;
    int error_line_ = 0;

    bool is_scene_ = false;
    Ref<Resource> main_;
    std::shared_ptr<SceneState> scene_;
    std::unordered_map<String, Ref<Resource>> external_;
    std::unordered_map<String, Ref<Resource>> embedded_;
    // Unique names used by the nodes this file creates (all owned by its root).
    std::unordered_set<StringName> unique_names_;

    Target target_ = Target::None;
    Ref<Resource> target_resource_;
    // The id of the sub-resource whose section is open.
    String pending_id_;
};

}  // namespace engine
