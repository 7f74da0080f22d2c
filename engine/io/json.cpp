/*
 * Converts between JSON text and engine values with nlohmann::json. Parsing streams the library's
 * events into a builder that assembles Variants directly, and parse() then stores either the value
 * or the error line and message. Writing goes the other way in steps: the value is copied into an
 * ordered document, its keys are sorted on request, and the document is dumped as text. Both
 * directions stop at JSON::kMaxDepth, which bounds the recursion when writing and also ends cyclic
 * values.
 */
#include "engine/io/json.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

using ordered_json = nlohmann::ordered_json;

// Builds the engine value directly from the parser's events: no intermediate
// document, and no recursion, whatever the nesting.
class VariantBuilder : public nlohmann::json_sax<ordered_json> {
  public:
    // Holds the root value once parsing succeeds. After a failure it may hold a partly filled
    // container, which parse() does not use.
    Variant result;
    // Byte offset given by the parser; it stays 0 when the builder itself stops the parse through
    // fail().
    std::size_t error_position = 0;
    String error_message;

    // In these callbacks the return value steers the parser: true continues, false ends the parse.
    bool null() override { return add(Variant()); }
    bool boolean(bool value) override { return add(Variant(value)); }
    bool number_integer(number_integer_t value) override {
        return add(Variant(static_cast<std::int64_t>(value)));
    }
    // The library reports non-negative integers here. 9223372036854775807 still fits an INT;
    // 9223372036854775808 becomes a FLOAT and may lose precision with larger values.
    bool number_unsigned(number_unsigned_t value) override {
        if (value <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            return add(Variant(static_cast<std::int64_t>(value)));
        }
        return add(Variant(static_cast<double>(value)));
    }
    bool number_float(number_float_t value, const string_t&) override {
        return add(Variant(value));
    }
    bool string(string_t& value) override { return add(Variant(std::move(value))); }
    // JSON text has no binary values, but the interface requires the callback.
    bool binary(binary_t&) override { return fail("binary values are not JSON"); }

    bool start_object(std::size_t) override { return open(Variant(Dictionary())); }
    // A key arrives before its value, so it waits in the slot of the innermost object until add()
    // uses it.
    bool key(string_t& value) override {
        keys_.back() = std::move(value);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Variant(Array())); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        error_position = position;
        String what = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (const std::size_t tag_end = what.find("] ");
            what.starts_with("[") && tag_end != String::npos) {
            // Removes everything up to and including the "] ", which is two characters long.
            what.erase(0, tag_end + 2);
        }
        error_message = std::move(what);
        return false;
    }

    bool failed_on_depth() const { return depth_failed_; }

  private:
    // Puts a value into the innermost open container, or makes it the root when none is open. For
    // {"a":[1]} the dictionary becomes the root, the array is set under "a" and 1 is appended to
    // the array.
    bool add(Variant value) {
        if (stack_.empty()) {
            result = std::move(value);
            return true;
        }
        Variant& top = stack_.back();
        if (Array* array = top.get_if<Array>()) {
            array->push_back(value);
        } else if (Dictionary* dict = top.get_if<Dictionary>()) {
            dict->set(Variant(keys_.back()), value);
        }
        return true;
    }

    bool open(Variant container) {
        // Counts the containers already open, so kMaxDepth of them may be nested and the next one
        // fails.
        if (stack_.size() >= static_cast<std::size_t>(JSON::kMaxDepth)) {
            depth_failed_ = true;
            return fail("nesting deeper than " + std::to_string(JSON::kMaxDepth) + " levels");
        }
        // Must come before the push: afterwards the container would be on top of the stack and be
        // added to itself.
        add(container);  // containers share their data, so the parent sees later additions
        stack_.push_back(std::move(container));
        // Arrays get a key slot as well, though they never use it, so that both stacks stay the
        // same height and close() can pop them together.
        keys_.emplace_back();
        return true;
    }

    // Drops only the stack's hold on the container; the parent or the root still has it.
    bool close() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }

    bool fail(String message) {
        error_message = std::move(message);
        return false;
    }

    std::vector<Variant> stack_;
    std::vector<String> keys_;
    // Tells parse() that the failure has no text position to turn into a line.
    bool depth_failed_ = false;
};

// Counts the newlines before the position and adds 1: in "{\n  x" position 5 has one newline
// before it, so the line is 2. A position past the end is clamped to the text.
std::int64_t line_of(std::string_view text, std::size_t position) {
    const std::size_t end = std::min(position, text.size());
    return 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n');
}

// Engine value to document; false when the value nests too deeply (cycles
// included, since a cycle nests without end).
bool to_document(const Variant& value, ordered_json& out, int depth) {
    // The root has depth 0 and each nested element one more, so a value at depth kMaxDepth is
    // still written.
    if (depth > JSON::kMaxDepth) return false;
    switch (value.get_type()) {
        case Variant::NIL:
            out = nullptr;
            return true;
        case Variant::BOOL:
            out = *value.get_if<bool>();
            return true;
        case Variant::INT:
            out = *value.get_if<std::int64_t>();
            return true;
        case Variant::FLOAT: {
            const double number = *value.get_if<double>();
            // JSON has no notation for NaN or infinity, so they are written as null.
            if (std::isfinite(number)) {
                out = number;
            } else {
                out = nullptr;
            }
            return true;
        }
        case Variant::STRING:
            out = *value.get_if<String>();
            return true;
        case Variant::ARRAY: {
            out = ordered_json::array();
            for (const Variant& item : *value.get_if<Array>()) {
                ordered_json element;
                if (!to_document(item, element, depth + 1)) return false;
                out.push_back(std::move(element));
            }
            return true;
        }
        case Variant::DICTIONARY: {
            // Set explicitly so that an empty dictionary is written as {} and not as null.
            out = ordered_json::object();
            for (const auto& [key, item] : *value.get_if<Dictionary>()) {
                ordered_json element;
                if (!to_document(item, element, depth + 1)) return false;
                const String* text = key.get_if<String>();
                // Member names must be text, so other keys are stringified. If two keys end up
                // with the same text, the later value replaces the earlier one.
                out[text ? *text : key.stringify()] = std::move(element);
            }
            return true;
        }
        case Variant::PACKED_STRING_ARRAY: {
            out = *value.get_if<PackedStringArray>();
            return true;
        }
        case Variant::PACKED_BYTE_ARRAY:
        case Variant::PACKED_INT32_ARRAY:
        case Variant::PACKED_INT64_ARRAY: {
            out = ordered_json::array();
            std::visit(
                [&out](const auto& held) {
                    using Held = std::decay_t<decltype(held)>;
                    // The lambda is compiled for every type the storage can hold; this test
                    // discards the body for those whose elements cannot be cast to an integer.
                    if constexpr (std::is_same_v<Held, PackedByteArray> ||
                                  std::is_same_v<Held, PackedInt32Array> ||
                                  std::is_same_v<Held, PackedInt64Array>) {
                        for (const auto item : held) out.push_back(static_cast<std::int64_t>(item));
                    }
                },
                value.storage());
            return true;
        }
        case Variant::PACKED_FLOAT32_ARRAY:
        case Variant::PACKED_FLOAT64_ARRAY: {
            out = ordered_json::array();
            std::visit(
                [&out](const auto& held) {
                    using Held = std::decay_t<decltype(held)>;
                    if constexpr (std::is_same_v<Held, PackedFloat32Array> ||
                                  std::is_same_v<Held, PackedFloat64Array>) {
                        for (const auto item : held) {
                            // Widening a 32-bit element is exact but shows its rounding: a stored
                            // 0.1 is written as 0.10000000149011612.
                            const auto number = static_cast<double>(item);
                            if (std::isfinite(number)) {
                                out.push_back(number);
                            } else {
                                out.push_back(nullptr);
                            }
                        }
                    }
                },
                value.storage());
            return true;
        }
        default:
            // Types without a JSON form become strings, so parsing the output gives back a string
            // and not the original type.
            out = value.stringify();
            return true;
    }
}

void sort_keys_deep(ordered_json& node) {
    // Iterative: the depth is already bounded, but this keeps the walk flat.
    std::vector<ordered_json*> pending{&node};
    while (!pending.empty()) {
        ordered_json* current = pending.back();
        pending.pop_back();
        if (current->is_object()) {
            // ordered_json keeps insertion order, so sorting means taking the members out,
            // ordering them and inserting them again.
            std::vector<std::pair<std::string, ordered_json>> items;
            for (auto& [key, item] : current->items()) items.emplace_back(key, std::move(item));
            // Compares bytes, so "10" comes before "2" and "Z" before "a".
            std::sort(items.begin(), items.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            *current = ordered_json::object();
            for (auto& [key, item] : items) (*current)[key] = std::move(item);
            // Pointers are taken only after the last insertion, since adding members can move the
            // earlier ones in memory.
            for (auto& [key, item] : current->items()) pending.push_back(&item);
        } else if (current->is_array()) {
            // Elements keep their order; they are visited for the objects inside them.
            for (auto& item : *current) pending.push_back(&item);
        }
    }
}

}  // namespace

Error JSON::parse(std::string_view text) {
    VariantBuilder builder;
    // The last two arguments make the parse strict and reject comments, so extra text after the
    // value is an error. Errors come through the builder and not as exceptions.
    const bool ok = ordered_json::sax_parse(text.begin(), text.end(), &builder,
                                            nlohmann::json::input_format_t::json, true, false);
    if (ok) {
        data_ = std::move(builder.result);
        error_line_ = 0;
        error_message_.clear();
        return OK;
    }
    // Clears the value of an earlier successful parse, so a failure never leaves old data behind.
    data_ = Variant();
    // The depth check is ours, not the parser's, and knows no position.
    error_line_ = builder.failed_on_depth() ? 0 : line_of(text, builder.error_position);
    error_message_ = builder.error_message.empty() ? String("invalid JSON") : builder.error_message;
    return ERR_PARSE_ERROR;
}

// A failed parse and the text "null" both return nil, and the error details go with the local
// object; callers who need to tell them apart use parse().
Variant JSON::parse_string(std::string_view text) {
    JSON json;
    json.parse(text);
    return json.get_data();
}

String JSON::stringify(const Variant& value, std::string_view indent, bool sort_keys) {
    ordered_json document;
    // On failure the partly built document is dropped, so the caller gets an empty string and
    // never truncated JSON.
    if (!to_document(value, document, 0)) {
        push_error("JSON: value is cyclic or nested deeper than " + std::to_string(kMaxDepth) +
                   " levels");
        return {};
    }
    if (sort_keys) sort_keys_deep(document);
    // An indent of -1 puts everything on one line. In both dumps the replace handler swaps invalid
    // UTF-8 for the replacement character, where the default would throw.
    if (indent.empty())
        return document.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    // nlohmann indents with a repeated character; a multi-character indent
    // such as "  " becomes that many of its first character.
    const char fill = indent.front();
    return document.dump(static_cast<int>(indent.size()), fill, false,
                         ordered_json::error_handler_t::replace);
}

}  // namespace engine
