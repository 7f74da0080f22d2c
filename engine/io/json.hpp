#pragma once

#include <cstdint>
#include <string_view>

#include "engine/object/error.hpp"
#include "engine/variant/string.hpp"
#include "engine/variant/variant.hpp"

namespace engine {

// JSON text to engine values and back. Objects become Dictionaries (keys in
// the order written; a repeated key keeps its first place and its last
// value), arrays become Arrays, whole numbers that fit a signed 64-bit
// integer become ints and every other number a float, null becomes nil.
// Nesting deeper than kMaxDepth is refused as a parse error, so hostile
// input cannot exhaust the stack of whoever later walks or frees the value.
class JSON {
  public:
    static constexpr int kMaxDepth = 512;

    // The value, or nil when the text is not valid JSON (use parse() to learn why).
    static Variant parse_string(std::string_view text);
    // JSON text of a value. Dictionary keys are written as their text; values
    // without a JSON form (vectors, colours, objects...) as their text too;
    // NaN and infinities as null. `indent` non-empty pretty-prints with it.
    // Cyclic or too deeply nested containers give an empty text and an error.
    static String stringify(const Variant& value, std::string_view indent = "",
                            bool sort_keys = true);

    // Parses `text`, keeping the result or the error for the getters.
    Error parse(std::string_view text);
    const Variant& get_data() const { return data_; }
    // 1-based line of the error; 0 after a successful parse, and for input
    // refused for its nesting, which has no single place.
    std::int64_t get_error_line() const { return error_line_; }
    const String& get_error_message() const { return error_message_; }

  private:
    Variant data_;
    std::int64_t error_line_ = 0;
    String error_message_;
};

}  // namespace engine
