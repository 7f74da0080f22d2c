/*
 * Recursive-descent reader for the text form of scenes and resources: section headers, property
 * assignments and the values in both. The public entry points take turns over one cursor, and
 * their values go through parse_value_at, which dispatches on the first character and is called
 * again by the array, dictionary and constructor readers for what they contain. The methods share
 * `pos_`, which moves forward through `text_`, `line_`, which must grow with each newline
 * consumed, and a single error slot. A reader returns false once something fails, and its caller
 * passes that straight up, so the cursor then stands wherever reading stopped. References to other
 * resources are handed to the resolver while the value is being read.
 */
#include "engine/resource/variant_parser.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "engine/object/class_db.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/dictionary.hpp"
#include "engine/variant/node_path.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "engine/variant/rect2.hpp"
#include "engine/variant/transform2d.hpp"

namespace engine {

namespace {

// Plain ASCII ranges, so the answer does not depend on the locale. Bytes of 0x80 and above are
// refused, which means non-ASCII letters can appear in quoted strings but not in bare names.
bool is_identifier_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_identifier_char(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9'); }

// Writes one code point as one to four bytes, the lead byte carrying the high bits and each
// following byte six more. 0xE9 becomes C3 A9, and 0x1F600 becomes F0 9F 98 80. Nothing is checked
// here: parse_string refuses surrogates and values above 0x10FFFF before calling.
void append_utf8(String& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Collects six bits per character and emits a byte whenever eight are waiting. "TWE=" gives 19, 22
// and 4: after two characters 12 bits wait and 77 is emitted, after the third 10 bits wait and 97
// is emitted, and the 2 bits left over are dropped. On failure `out` may already hold the bytes
// decoded so far.
bool decode_base64(std::string_view text, PackedByteArray& out) {
    auto value_of = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        // Blanks and line breaks end up here too, so encoded text cannot be wrapped over several
        // lines.
        return -1;
    };
    std::uint32_t bits = 0;
    int count = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '='; ++i) {
        const int v = value_of(text[i]);
        if (v < 0) return false;
        // Fewer than eight bits wait between rounds, so at most the low 12 bits matter after this
        // shift. Older bits may fall off the top of the unsigned value without harm.
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
        }
    }
    // Once the first '=' is met, nothing but '=' may follow; the number of them is not checked.
    for (; i < text.size(); ++i) {
        if (text[i] != '=') return false;
    }
    return true;
}

// The number in a constructor argument as a float (ints are accepted).
bool as_number(const Variant& v, double& out) {
    if (const double* d = v.get_if<double>()) {
        out = *d;
        return true;
    }
    if (const std::int64_t* i = v.get_if<std::int64_t>()) {
        // Integers beyond 2^53 are rounded to the nearest double: 9007199254740993 becomes
        // 9007199254740992.
        out = static_cast<double>(*i);
        return true;
    }
    return false;
}

// The Variant type a typed array names ("int", "StringName", ...).
bool builtin_type_named(std::string_view name, Variant::Type& out) {
    // Starts at BOOL, so NIL is never matched by its name. Callers handle "Variant", the name for
    // an element of any type, before asking here. `out` is left untouched when no name fits.
    for (int t = Variant::BOOL; t < Variant::TYPE_MAX; ++t) {
        if (name == Variant::type_name(static_cast<Variant::Type>(t))) {
            out = static_cast<Variant::Type>(t);
            return true;
        }
    }
    return false;
}

}  // namespace


// Linear search in file order. parse_tag refuses repeated keys, so at most one field of a parsed
// tag can match. The pointer leads into `fields` and is good only while that list is unchanged;
// null means the field was not given.
const Variant* VariantParser::Tag::find(std::string_view key) const {
    for (const auto& [name, value] : fields) {
        if (name == key) return &value;
    }
    return nullptr;
}

// The inverse of parse_string: reading the result back gives the same text. Only the quote, the
// backslash and the newline need escaping, because parse_string accepts other bytes, tabs
// included, as they are. The text a"b comes out as "a\"b" with its surrounding quotes.
String VariantParser::quote(std::string_view text) {
    String out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
    return out;
}

bool VariantParser::fail(String message) { return fail_at(line_, std::move(message)); }

// Keeps the first error and ignores later ones, so the message closest to the cause survives while
// callers unwind. An empty `error_` is what marks "no error yet". It returns false in all cases so
// that a reader can report and leave in one statement.
bool VariantParser::fail_at(int line, String message) {
    if (error_.empty()) {
        error_ = std::move(message);
        error_line_ = line;
    }
    return false;
}

// Besides white space this skips comments, from ';' to the end of the line, so they may stand
// wherever blanks may, even between array items. The comment loop stops before the newline,
// leaving it to the next round, which counts it in `line_`. A ';' within a string is kept, since
// parse_string does not call this.
void VariantParser::skip_blanks() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++pos_;
        } else if (c == ';') {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        } else {
            break;
        }
    }
}

// False means the text has ended, which is not an error here: no message is recorded. On true the
// cursor stands on the first character of the next item.
bool VariantParser::skip_to_next_item() {
    skip_blanks();
    return pos_ < text_.size();
}

// Skips blanks first, so punctuation may stand on a later line than what precedes it. A mismatch
// is reported with the line of the character found, and that character is not consumed.
bool VariantParser::expect(char c) {
    skip_blanks();
    if (pos_ >= text_.size()) return fail(fmt::format("unexpected end of file, expected '{}'", c));
    if (text_[pos_] != c) {
        return fail(fmt::format("expected '{}', found '{}'", c, text_[pos_]));
    }
    ++pos_;
    return true;
}

bool VariantParser::parse_value(Variant& out) { return parse_value_at(out, 0); }

// Takes the longest run of identifier characters at the cursor, without skipping blanks. A leading
// digit is not refused here; parse_value_at tests the first character itself. False means nothing
// was consumed, and no error is recorded, so the caller supplies a message that fits its place.
bool VariantParser::parse_identifier(String& out) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && is_identifier_char(text_[pos_])) ++pos_;
    out.assign(text_.substr(start, pos_ - start));
    return !out.empty();
}

// The cursor must be on the opening quote; on success it is just past the closing one. Strings may
// span lines, and their raw newlines are kept in the text.
bool VariantParser::parse_string(String& out) {
    const int start_line = line_;
    ++pos_;  // the opening quote
    out.clear();
    while (true) {
        // Reported at the opening line: a missing quote swallows the rest of the text, so the
        // current line would be the last one of the file.
        if (pos_ >= text_.size()) return fail_at(start_line, "unterminated string");
        const char c = text_[pos_++];
        if (c == '"') return true;
        // skip_blanks never sees newlines inside a string, so they are counted here; otherwise
        // later errors would name lines too early.
        if (c == '\n') ++line_;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos_ >= text_.size()) return fail_at(start_line, "unterminated string");
        const char e = text_[pos_++];
        switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case '"': out += '"'; break;
            case '\'': out += '\''; break;
            case '\\': out += '\\'; break;
            case 'u':
            case 'U': {
                const std::size_t digits = e == 'u' ? 4 : 6;
                if (pos_ + digits > text_.size()) return fail("truncated \\u escape");
                std::uint32_t code = 0;
                const auto [end, ec] =
                    std::from_chars(text_.data() + pos_, text_.data() + pos_ + digits, code, 16);
                if (ec != std::errc() || end != text_.data() + pos_ + digits)
                    return fail("bad \\u escape");
                pos_ += digits;
                // Surrogate halves have no UTF-8 form of their own, and pairs of them are not
                // joined, so each is refused.
                if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    return fail("\\u escape is not a character");
                append_utf8(out, code);
                break;
            }
            default:
                return fail(fmt::format("unknown escape '\\{}'", e));
        }
    }
}

// Yields an int64 when only digits and a sign are present and a double when '.' or an exponent
// appears: 1 is an integer, 1.0 and 1e3 are floats. The scan only finds where the number ends and
// may gather nonsense such as 1.2.3; from_chars then judges it.
bool VariantParser::parse_number(Variant& out) {
    const std::size_t start = pos_;
    if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
    // "-inf" and "+inf" read as numbers too.
    if (text_.substr(pos_).starts_with("inf") &&
        (pos_ + 3 >= text_.size() || !is_identifier_char(text_[pos_ + 3]))) {
        // Taken only when "inf" ends there, so -info is not read as infinity followed by a stray
        // "o" but fails as a number. Unsigned "inf" does not come this way; parse_value_at reads
        // it as an identifier.
        pos_ += 3;
        out = text_[start] == '-' ? -std::numeric_limits<double>::infinity()
                                  : std::numeric_limits<double>::infinity();
        return true;
    }
    bool is_float = false;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c >= '0' && c <= '9') {
            ++pos_;
        } else if (c == '.' || c == 'e' || c == 'E') {
            is_float = true;
            ++pos_;
            if ((c == 'e' || c == 'E') && pos_ < text_.size() &&
                (text_[pos_] == '-' || text_[pos_] == '+'))
                ++pos_;
        } else {
            break;
        }
    }
    std::string_view number = text_.substr(start, pos_ - start);
    // from_chars accepts a leading '-' but not a '+', so the plus sign is dropped: +7 is converted
    // as 7.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    if (number.empty() || number == "-") return fail("expected a number");
    const char* first = number.data();
    const char* last = number.data() + number.size();
    if (is_float) {
        double value = 0.0;
        const auto [end, ec] = std::from_chars(first, last, value);
        // Split from the malformed case so the message tells a well-formed but unrepresentable
        // number, such as 1e400, from bad syntax.
        if (ec == std::errc::result_out_of_range)
            return fail(fmt::format("number out of range: {}", number));
        // Success alone is not enough: for 1.2.3 the conversion succeeds on "1.2" and leaves ".3",
        // which only the end position reveals.
        if (ec != std::errc() || end != last) return fail(fmt::format("bad number '{}'", number));
        out = value;
        return true;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range)
        return fail(fmt::format("integer out of range: {}", number));
    if (ec != std::errc() || end != last) return fail(fmt::format("bad number '{}'", number));
    out = value;
    return true;
}

// `depth` counts the containers around this value. Each nested reader gets depth + 1 and passes it
// back here for its elements, so in [[1]] read from depth 0 the number is at depth 2. The limit
// bounds the recursion, and with it the stack that a deeply nested file can use.
bool VariantParser::parse_value_at(Variant& out, int depth) {
    if (depth > kMaxDepth) return fail(fmt::format("values nested deeper than {}", kMaxDepth));
    skip_blanks();
    if (pos_ >= text_.size()) return fail("unexpected end of file, expected a value");
    const char c = text_[pos_];
    if (c == '"') {
        String text;
        if (!parse_string(text)) return false;
        out = std::move(text);
        return true;
    }
    // &"text" is a StringName and ^"text" a NodePath. The quote must follow directly; otherwise
    // the prefix falls through to the unexpected-character error.
    if ((c == '&' || c == '^') && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
        ++pos_;
        String text;
        if (!parse_string(text)) return false;
        if (c == '&') {
            out = StringName(text);
        } else {
            out = NodePath(text);
        }
        return true;
    }
    if (c == '[') {
        ++pos_;
        Array items;
        if (!parse_array_items(items, depth + 1)) return false;
        out = std::move(items);
        return true;
    }
    if (c == '{') {
        ++pos_;
        Dictionary entries;
        if (!parse_dictionary(entries, depth + 1)) return false;
        out = std::move(entries);
        return true;
    }
    if (c == '-' || c == '+' || (c >= '0' && c <= '9') || c == '.') return parse_number(out);
    if (!is_identifier_start(c)) return fail(fmt::format("unexpected character '{}'", c));

    // Remembered because blanks, and so line ends, may come between the name and its '('. An
    // unknown name is then reported where it is written.
    const int name_line = line_;
    String name;
    parse_identifier(name);
    if (name == "true") {
        out = true;
    } else if (name == "false") {
        out = false;
    } else if (name == "null" || name == "nil") {
        out = Variant();
    } else if (name == "inf") {
        out = std::numeric_limits<double>::infinity();
    } else if (name == "inf_neg") {
        out = -std::numeric_limits<double>::infinity();
    } else if (name == "nan") {
        out = std::numeric_limits<double>::quiet_NaN();
    } else if (name == "Array" && peek() == '[') {
        // The '[' must touch the name, since blanks are skipped only in the last branch. With a
        // space between them, the name is looked at as a constructor and fails for want of a '('.
        return parse_typed_array(out, depth + 1);
    } else if (name == "Dictionary" && peek() == '[') {
        return parse_typed_dictionary(out, depth + 1);
    } else {
        skip_blanks();
        if (peek() != '(') return fail_at(name_line, fmt::format("unknown identifier '{}'", name));
        ++pos_;
        return parse_constructor(name, out, depth + 1);
    }
    return true;
}

// Reads items up to and including ']'; the caller has consumed the '['. Plain and typed arrays
// both come here, a typed one with its element type already set on `out`. As the closing bracket
// is tested at the top of each round, [] and a trailing comma as in [1, 2,] are accepted, while
// [,] fails on the missing value.
bool VariantParser::parse_array_items(Array& out, int depth) {
    if (depth > kMaxDepth) return fail(fmt::format("values nested deeper than {}", kMaxDepth));
    while (true) {
        skip_blanks();
        if (pos_ >= text_.size()) return fail("unexpected end of file inside an array");
        if (text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        // Tested after the closing bracket, so an array of exactly kMaxElements items still
        // passes.
        if (out.size() >= kMaxElements)
            return fail(fmt::format("array of more than {} elements", kMaxElements));
        Variant item;
        if (!parse_value_at(item, depth)) return false;
        // This is where the element type of a typed array is enforced, item by item, so the error
        // carries the line reached at the offending item.
        if (!out.can_hold(item) || !out.push_back(item)) {
            return fail(fmt::format("a {} does not belong in this typed array", item.type_name()));
        }
        skip_blanks();
        if (peek() == ',') {
            ++pos_;
        } else if (peek() != ']') {
            return pos_ >= text_.size() ? fail("unexpected end of file inside an array")
                                        : fail("expected ',' or ']' in an array");
        }
    }
}

// Same loop as parse_array_items, with the '{' already consumed and a trailing comma allowed. Keys
// are full values, not just strings, and count towards the depth limit like any other.
bool VariantParser::parse_dictionary(Dictionary& out, int depth) {
    if (depth > kMaxDepth) return fail(fmt::format("values nested deeper than {}", kMaxDepth));
    while (true) {
        skip_blanks();
        if (pos_ >= text_.size()) return fail("unexpected end of file inside a dictionary");
        if (text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        if (out.size() >= kMaxElements)
            return fail(fmt::format("dictionary of more than {} entries", kMaxElements));
        Variant key;
        Variant value;
        if (!parse_value_at(key, depth) || !expect(':') || !parse_value_at(value, depth))
            return false;
        // Repeated keys are not refused here, unlike the fields of a section header; each pair
        // goes to the dictionary in file order.
        out.set(key, value);
        skip_blanks();
        if (peek() == ',') {
            ++pos_;
        } else if (peek() != '}') {
            return pos_ >= text_.size() ? fail("unexpected end of file inside a dictionary")
                                        : fail("expected ',' or '}' in a dictionary");
        }
    }
}

// Reads the form Array[int]([1, 2]) from its first '['. The type has to be settled before the
// items, because parse_array_items checks each one against it. Names are tried as "Variant", then
// as a built-in type, then as a class, so a built-in name wins over a class of the same name.
bool VariantParser::parse_typed_array(Variant& out, int depth) {
    ++pos_;  // '['
    skip_blanks();
    String type;
    if (!parse_identifier(type)) return fail("expected the element type of a typed array");
    if (!expect(']') || !expect('(') || !expect('[')) return false;
    Array items;
    Variant::Type builtin = Variant::NIL;
    if (type == "Variant") {
        items = Array::typed(Variant::NIL);
    } else if (builtin_type_named(type, builtin)) {
        items = Array::typed(builtin);
    } else if (ClassDB::class_exists(StringName(type))) {
        items = Array::typed(Variant::OBJECT, StringName(type));
    } else {
        return fail(fmt::format("unknown element type '{}' of a typed array", type));
    }
    // parse_array_items takes the inner ']', which leaves only the ')' of the wrapper to be
    // consumed.
    if (!parse_array_items(items, depth) || !expect(')')) return false;
    out = std::move(items);
    return true;
}

bool VariantParser::parse_typed_dictionary(Variant& out, int depth) {
    // The stand-in's dictionaries are untyped: the key and value types are
    // checked for existence and otherwise read over.
    ++pos_;  // '['
    // The first round reads the key type, ended by ',', and the second the value type, ended by
    // ']', as in Dictionary[String, int]({"a": 1}).
    for (int i = 0; i < 2; ++i) {
        skip_blanks();
        String type;
        Variant::Type builtin = Variant::NIL;
        if (!parse_identifier(type)) return fail("expected a type of a typed dictionary");
        if (type != "Variant" && !builtin_type_named(type, builtin) &&
            !ClassDB::class_exists(StringName(type)))
            return fail(fmt::format("unknown type '{}' of a typed dictionary", type));
        if (!expect(i == 0 ? ',' : ']')) return false;
    }
    Dictionary entries;
    if (!expect('(') || !expect('{') || !parse_dictionary(entries, depth) || !expect(')'))
        return false;
    out = std::move(entries);
    return true;
}

// Collects values up to and including ')', the '(' having been consumed. No arguments at all is
// valid here; whether that suits the constructor is decided later. The limit counts arguments, not
// resulting elements, so a PackedVector2Array can hold half as many points.
bool VariantParser::parse_arguments(std::vector<Variant>& args, int depth) {
    while (true) {
        skip_blanks();
        if (pos_ >= text_.size()) return fail("unexpected end of file inside a constructor");
        if (text_[pos_] == ')') {
            ++pos_;
            return true;
        }
        if (args.size() >= kMaxElements)
            return fail(fmt::format("more than {} constructor arguments", kMaxElements));
        Variant arg;
        if (!parse_value_at(arg, depth)) return false;
        args.push_back(std::move(arg));
        skip_blanks();
        if (peek() == ',') {
            ++pos_;
        } else if (peek() != ')') {
            return pos_ >= text_.size() ? fail("unexpected end of file inside a constructor")
                                        : fail("expected ',' or ')' in a constructor");
        }
    }
}

// Converts all arguments to float, or fails on the first that is not a number. A `count` of 0
// means any amount, for callers that check the size themselves. Narrowing may round: 16777217
// becomes 16777216.
bool VariantParser::number_arguments(const String& name, const std::vector<Variant>& args,
                                     std::size_t count, std::vector<float>& out) {
    if (count != 0 && args.size() != count) {
        return fail(fmt::format("{} takes {} numbers, got {}", name, count, args.size()));
    }
    out.clear();
    out.reserve(args.size());
    for (const Variant& arg : args) {
        double value = 0.0;
        if (!as_number(arg, value))
            return fail(fmt::format("{} takes numbers, got a {}", name, arg.type_name()));
        out.push_back(static_cast<float>(value));
    }
    return true;
}

// Arguments are read before the name is examined, so an error inside them is reported ahead of an
// unknown constructor name.
bool VariantParser::parse_constructor(const String& name, Variant& out, int depth) {
    // Taken before the arguments, which may run over many lines, so that errors about the whole
    // call point to its start.
    const int start_line = line_;
    std::vector<Variant> args;
    if (!parse_arguments(args, depth)) return false;
    std::vector<float> n;

    auto single_string = [&](String& text) {
        if (args.size() != 1 || !args[0].get_if<String>())
            return fail_at(start_line, fmt::format("{} takes one string", name));
        text = *args[0].get_if<String>();
        return true;
    };

    if (name == "Vector2") {
        if (!number_arguments(name, args, 2, n)) return false;
        out = Vector2(n[0], n[1]);
    } else if (name == "Rect2") {
        if (!number_arguments(name, args, 4, n)) return false;
        out = Rect2(n[0], n[1], n[2], n[3]);
    } else if (name == "Transform2D") {
        if (!number_arguments(name, args, 6, n)) return false;
        // Consecutive pairs form the three vectors: Transform2D(1, 0, 0, 1, 5, 7) passes (1, 0),
        // (0, 1) and (5, 7).
        out = Transform2D(Vector2(n[0], n[1]), Vector2(n[2], n[3]), Vector2(n[4], n[5]));
    } else if (name == "Color") {
        if (args.size() != 3 && args.size() != 4)
            return fail_at(start_line, fmt::format("Color takes 3 or 4 numbers, got {}", args.size()));
        // The count was checked just above, as number_arguments can demand only one exact size; 0
        // turns its own check off. With three numbers alpha is 1, so Color(1, 0, 0) is opaque red.
        if (!number_arguments(name, args, 0, n)) return false;
        out = Color(n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f);
    } else if (name == "NodePath") {
        String text;
        if (!single_string(text)) return false;
        out = NodePath(text);
    } else if (name == "StringName") {
        String text;
        if (!single_string(text)) return false;
        out = StringName(text);
    } else if (name == "ExtResource" || name == "SubResource") {
        String id;
        if (!single_string(id)) return false;
        // Without a resolver there is nothing to look ids up in, so a reference is an error rather
        // than a null value.
        if (!resolver_) return fail_at(start_line, fmt::format("{} is not allowed here", name));
        String why;
        // The flag tells the resolver which kind of id this is. The lookup happens during reading,
        // so it depends on what the resolver knows at this point in the file, and its reason for
        // failing becomes the message.
        if (!resolver_->resolve(name == "ExtResource", id, out, why)) return fail_at(start_line, why);
    } else if (name == "PackedByteArray") {
        PackedByteArray bytes;
        // A lone string is base64 and anything else is a list of integers, so
        // PackedByteArray("TWE=") equals PackedByteArray(77, 97). A single integer takes the list
        // branch.
        if (args.size() == 1 && args[0].get_if<String>()) {
            if (!decode_base64(*args[0].get_if<String>(), bytes))
                return fail_at(start_line, "PackedByteArray: bad base64 text");
        } else {
            for (const Variant& arg : args) {
                const std::int64_t* v = arg.get_if<std::int64_t>();
                if (!v || *v < 0 || *v > 255)
                    return fail_at(start_line, "PackedByteArray takes integers from 0 to 255");
                bytes.push_back(static_cast<std::uint8_t>(*v));
            }
        }
        out = std::move(bytes);
    } else if (name == "PackedInt32Array" || name == "PackedInt64Array") {
        const bool narrow = name == "PackedInt32Array";
        PackedInt32Array small;
        PackedInt64Array wide;
        for (const Variant& arg : args) {
            const std::int64_t* v = arg.get_if<std::int64_t>();
            if (!v) return fail_at(start_line, fmt::format("{} takes integers", name));
            if (narrow) {
                // Checked on the 64-bit value, before the narrowing cast could change it:
                // 2147483648 is refused for PackedInt32Array but fits PackedInt64Array.
                if (*v < std::numeric_limits<std::int32_t>::min() ||
                    *v > std::numeric_limits<std::int32_t>::max())
                    return fail_at(start_line, fmt::format("integer out of range: {}", *v));
                small.push_back(static_cast<std::int32_t>(*v));
            } else {
                wide.push_back(*v);
            }
        }
        if (narrow) {
            out = std::move(small);
        } else {
            out = std::move(wide);
        }
    } else if (name == "PackedFloat32Array") {
        if (!number_arguments(name, args, 0, n)) return false;
        out = PackedFloat32Array(n.begin(), n.end());
    } else if (name == "PackedFloat64Array") {
        PackedFloat64Array values;
        for (const Variant& arg : args) {
            double v = 0.0;
            // Uses as_number directly because number_arguments would round each value to float.
            if (!as_number(arg, v)) return fail_at(start_line, fmt::format("{} takes numbers", name));
            values.push_back(v);
        }
        out = std::move(values);
    } else if (name == "PackedStringArray") {
        PackedStringArray texts;
        for (const Variant& arg : args) {
            const String* text = arg.get_if<String>();
            if (!text) return fail_at(start_line, "PackedStringArray takes strings");
            texts.push_back(*text);
        }
        out = std::move(texts);
    } else if (name == "PackedVector2Array") {
        if (!number_arguments(name, args, 0, n)) return false;
        // The loop below reads n[i + 1], so an odd amount would run past the end.
        // PackedVector2Array(1, 2, 3, 4) gives (1, 2) and (3, 4).
        if (n.size() % 2 != 0)
            return fail_at(start_line, "PackedVector2Array takes pairs of numbers");
        PackedVector2Array points;
        for (std::size_t i = 0; i < n.size(); i += 2) points.emplace_back(n[i], n[i + 1]);
        out = std::move(points);
    } else if (name == "PackedColorArray") {
        if (!number_arguments(name, args, 0, n)) return false;
        // Alpha must be written for each color here; the three-number form that Color accepts
        // could not be told apart in a flat list.
        if (n.size() % 4 != 0)
            return fail_at(start_line, "PackedColorArray takes groups of four numbers");
        PackedColorArray colors;
        for (std::size_t i = 0; i < n.size(); i += 4)
            colors.emplace_back(n[i], n[i + 1], n[i + 2], n[i + 3]);
        out = std::move(colors);
    } else {
        return fail_at(start_line, fmt::format("unknown constructor '{}'", name));
    }
    return true;
}

// Reads a header such as [node name="A" parent="."] into the name "node" and two fields in file
// order. Fields are separated by blanks, not commas, and a header may span lines. `out` is reset
// first, so a Tag can be reused from one section to the next.
bool VariantParser::parse_tag(Tag& out) {
    skip_blanks();
    out = Tag{};
    // Set after the blanks are skipped, so it is the line of the '[' itself; the error for an
    // unterminated header uses it as well.
    out.line = line_;
    if (!expect('[')) return false;
    skip_blanks();
    if (!parse_identifier(out.name)) return fail("expected a section name after '['");
    while (true) {
        skip_blanks();
        if (pos_ >= text_.size()) return fail_at(out.line, "unterminated section header");
        if (text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        String key;
        if (!parse_identifier(key)) {
            return fail(fmt::format("unexpected character '{}' in a section header", text_[pos_]));
        }
        if (!expect('=')) return false;
        Variant value;
        // Starts at depth 1, so a header value may nest one level less than a property value,
        // which starts at 0.
        if (!parse_value_at(value, 1)) return false;
        for (const auto& field : out.fields) {
            if (field.first == key) return fail(fmt::format("'{}' is given twice", key));
        }
        out.fields.emplace_back(std::move(key), std::move(value));
    }
}

// Reads one line of the form position = Vector2(10, 20). `key_line` is handed back separately
// because the value may span lines, leaving `line_` at its end when the caller wants to report a
// problem with the property.
bool VariantParser::parse_assignment(String& key, Variant& value, int& key_line) {
    skip_blanks();
    key_line = line_;
    key.clear();
    if (peek() == '"') {
        // The quoted form admits characters that the bare form refuses, such as a space.
        if (!parse_string(key)) return false;
    } else {
        // A property path: names, "/" and ":" separated ("metadata/tag").
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '=' || c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
            if (!is_identifier_char(c) && c != '/' && c != ':' && c != '.' && c != '-') {
                return fail(fmt::format("unexpected character '{}' in a property name", c));
            }
            key += c;
            ++pos_;
        }
    }
    // Catches both a line that starts with '=' and an empty quoted key.
    if (key.empty()) return fail("expected a property name");
    // The value starts on the key's line.
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    // Only spaces and tabs were skipped, so a line break before the '=' ends up here as an error.
    // After the '=' parse_value_at skips blanks of all kinds.
    if (peek() != '=') {
        return pos_ >= text_.size() ? fail("unexpected end of file after a property name")
                                    : fail(fmt::format("expected '=' after '{}'", key));
    }
    ++pos_;
    return parse_value_at(value, 0);
}

}  // namespace engine
