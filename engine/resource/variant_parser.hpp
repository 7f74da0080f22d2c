#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/variant/string.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

// Reads the value syntax of the engine's text resource and scene files:
// every Variant type of the engine in its written form (`true`, `12`,
// `1.5`, `inf`, `nan`, `"text"`, `&"name"`, `NodePath("a/b")`,
// `Vector2(1, 2)`, `Rect2(...)`, `Transform2D(...)`, `Color(...)`,
// `[1, 2]`, `Array[int]([1, 2])`, `{"k": 1}`, `PackedStringArray("a")`, ...)
// plus `ExtResource("id")` and `SubResource("id")`, which a resolver turns
// into the resources they name. It also reads the files' section headers
// (`[node name="A" type="Node2D"]`) and property lines (`key = value`).
//
// The input is hostile until proven otherwise: containers nested deeper
// than kMaxDepth, containers of more than kMaxElements elements and
// integers outside 64 bits are refused. The first failure stops the parser
// and leaves its reason and line in error() / error_line().
class VariantParser {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr std::size_t kMaxElements = 1'000'000;

    // Turns ExtResource("id") / SubResource("id") into a value; false with
    // the reason when the id is unknown.
    class ResourceResolver {
    public:
        virtual ~ResourceResolver() = default;
        virtual bool resolve(bool external, const String& id, Variant& out, String& why) = 0;
    };

    VariantParser(std::string_view text, ResourceResolver* resolver)
        : text_(text), resolver_(resolver) {}

    // Skips blanks, line breaks and ";" comments; true when text remains.
    bool skip_to_next_item();
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    // The line (from 1) the parser is on.
    int line() const { return line_; }

    // One value. False on failure (see error()).
    bool parse_value(Variant& out);
    // "[tag key=value ...]": the tag and its keys in order.
    struct Tag {
        String name;
        std::vector<std::pair<String, Variant>> fields;
        int line = 0;
        // The value of a field, nullptr when absent.
        const Variant* find(std::string_view key) const;
    };
    bool parse_tag(Tag& out);
    // "key = value" up to the end of the value; the key may be quoted.
    bool parse_assignment(String& key, Variant& value, int& key_line);

    const String& error() const { return error_; }
    int error_line() const { return error_line_; }

    // Text as the file format writes it inside quotes, for messages.
    static String quote(std::string_view text);

private:
    bool fail(String message);
    bool fail_at(int line, String message);
    void skip_blanks();
    bool expect(char c);
    bool parse_value_at(Variant& out, int depth);
    bool parse_string(String& out);
    bool parse_number(Variant& out);
    bool parse_identifier(String& out);
    bool parse_array_items(Array& out, int depth);
    bool parse_dictionary(Dictionary& out, int depth);
    bool parse_constructor(const String& name, Variant& out, int depth);
    // The comma-separated arguments of a constructor, up to its ")".
    bool parse_arguments(std::vector<Variant>& args, int depth);
    bool parse_typed_array(Variant& out, int depth);
    bool parse_typed_dictionary(Variant& out, int depth);
    bool number_arguments(const String& name, const std::vector<Variant>& args,
                          std::size_t count, std::vector<float>& out);

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    ResourceResolver* resolver_;
    String error_;
    int error_line_ = 0;
};

}  // namespace engine
