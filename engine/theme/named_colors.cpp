/*
 * Turns colour text into a Color. parse_color_text tries the hex forms first and then the name
 * table; both routes end in a 32-bit value that from_rgba splits into channels. find_named_color
 * rewrites its input into the spelling of the table before a binary search, so the order and
 * spelling of the rows are part of the lookup. Unknown text gives nullopt and reports no error.
 */
#include "engine/theme/named_colors.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

namespace engine {

namespace {

// A row can be found only if its name has the form find_named_color produces: no separators, ASCII
// capitals, GRAY rather than GREY.
struct NamedColor {
    std::string_view name;  // upper case, without separators
    // Red is in the top byte, then green, blue and alpha: TRANSPARENT, 0xFFFFFF00, is white with
    // alpha 0.
    std::uint32_t rgba;
};

// Sorted by name for the binary search below.
constexpr NamedColor kNamedColors[] = {
    {"ALICEBLUE", 0xF0F8FFFF},
    {"ANTIQUEWHITE", 0xFAEBD7FF},
    {"AQUA", 0x00FFFFFF},
    {"AQUAMARINE", 0x7FFFD4FF},
    {"AZURE", 0xF0FFFFFF},
    {"BEIGE", 0xF5F5DCFF},
    {"BISQUE", 0xFFE4C4FF},
    {"BLACK", 0x000000FF},
    {"BLANCHEDALMOND", 0xFFEBCDFF},
    {"BLUE", 0x0000FFFF},
    {"BLUEVIOLET", 0x8A2BE2FF},
    {"BROWN", 0xA52A2AFF},
    {"BURLYWOOD", 0xDEB887FF},
    {"CADETBLUE", 0x5F9EA0FF},
    {"CHARTREUSE", 0x7FFF00FF},
    {"CHOCOLATE", 0xD2691EFF},
    {"CORAL", 0xFF7F50FF},
    {"CORNFLOWERBLUE", 0x6495EDFF},
    {"CORNSILK", 0xFFF8DCFF},
    {"CRIMSON", 0xDC143CFF},
    {"CYAN", 0x00FFFFFF},
    {"DARKBLUE", 0x00008BFF},
    {"DARKCYAN", 0x008B8BFF},
    {"DARKGOLDENROD", 0xB8860BFF},
    {"DARKGRAY", 0xA9A9A9FF},
    {"DARKGREEN", 0x006400FF},
    {"DARKKHAKI", 0xBDB76BFF},
    {"DARKMAGENTA", 0x8B008BFF},
    {"DARKOLIVEGREEN", 0x556B2FFF},
    {"DARKORANGE", 0xFF8C00FF},
    {"DARKORCHID", 0x9932CCFF},
    {"DARKRED", 0x8B0000FF},
    {"DARKSALMON", 0xE9967AFF},
    {"DARKSEAGREEN", 0x8FBC8FFF},
    {"DARKSLATEBLUE", 0x483D8BFF},
    {"DARKSLATEGRAY", 0x2F4F4FFF},
    {"DARKTURQUOISE", 0x00CED1FF},
    {"DARKVIOLET", 0x9400D3FF},
    {"DEEPPINK", 0xFF1493FF},
    {"DEEPSKYBLUE", 0x00BFFFFF},
    {"DIMGRAY", 0x696969FF},
    {"DODGERBLUE", 0x1E90FFFF},
    {"FIREBRICK", 0xB22222FF},
    {"FLORALWHITE", 0xFFFAF0FF},
    {"FORESTGREEN", 0x228B22FF},
    {"FUCHSIA", 0xFF00FFFF},
    {"GAINSBORO", 0xDCDCDCFF},
    {"GHOSTWHITE", 0xF8F8FFFF},
    {"GOLD", 0xFFD700FF},
    {"GOLDENROD", 0xDAA520FF},
    {"GRAY", 0xBEBEBEFF},
    {"GREEN", 0x00FF00FF},
    {"GREENYELLOW", 0xADFF2FFF},
    {"HONEYDEW", 0xF0FFF0FF},
    {"HOTPINK", 0xFF69B4FF},
    {"INDIANRED", 0xCD5C5CFF},
    {"INDIGO", 0x4B0082FF},
    {"IVORY", 0xFFFFF0FF},
    {"KHAKI", 0xF0E68CFF},
    {"LAVENDER", 0xE6E6FAFF},
    {"LAVENDERBLUSH", 0xFFF0F5FF},
    {"LAWNGREEN", 0x7CFC00FF},
    {"LEMONCHIFFON", 0xFFFACDFF},
    {"LIGHTBLUE", 0xADD8E6FF},
    {"LIGHTCORAL", 0xF08080FF},
    {"LIGHTCYAN", 0xE0FFFFFF},
    {"LIGHTGOLDENROD", 0xFAFAD2FF},
    {"LIGHTGRAY", 0xD3D3D3FF},
    {"LIGHTGREEN", 0x90EE90FF},
    {"LIGHTPINK", 0xFFB6C1FF},
    {"LIGHTSALMON", 0xFFA07AFF},
    {"LIGHTSEAGREEN", 0x20B2AAFF},
    {"LIGHTSKYBLUE", 0x87CEFAFF},
    {"LIGHTSLATEGRAY", 0x778899FF},
    {"LIGHTSTEELBLUE", 0xB0C4DEFF},
    {"LIGHTYELLOW", 0xFFFFE0FF},
    {"LIME", 0x00FF00FF},
    {"LIMEGREEN", 0x32CD32FF},
    {"LINEN", 0xFAF0E6FF},
    {"MAGENTA", 0xFF00FFFF},
    {"MAROON", 0xB03060FF},
    {"MEDIUMAQUAMARINE", 0x66CDAAFF},
    {"MEDIUMBLUE", 0x0000CDFF},
    {"MEDIUMORCHID", 0xBA55D3FF},
    {"MEDIUMPURPLE", 0x9370DBFF},
    {"MEDIUMSEAGREEN", 0x3CB371FF},
    {"MEDIUMSLATEBLUE", 0x7B68EEFF},
    {"MEDIUMSPRINGGREEN", 0x00FA9AFF},
    {"MEDIUMTURQUOISE", 0x48D1CCFF},
    {"MEDIUMVIOLETRED", 0xC71585FF},
    {"MIDNIGHTBLUE", 0x191970FF},
    {"MINTCREAM", 0xF5FFFAFF},
    {"MISTYROSE", 0xFFE4E1FF},
    {"MOCCASIN", 0xFFE4B5FF},
    {"NAVAJOWHITE", 0xFFDEADFF},
    {"NAVYBLUE", 0x000080FF},
    {"OLDLACE", 0xFDF5E6FF},
    {"OLIVE", 0x808000FF},
    {"OLIVEDRAB", 0x6B8E23FF},
    {"ORANGE", 0xFFA500FF},
    {"ORANGERED", 0xFF4500FF},
    {"ORCHID", 0xDA70D6FF},
    {"PALEGOLDENROD", 0xEEE8AAFF},
    {"PALEGREEN", 0x98FB98FF},
    {"PALETURQUOISE", 0xAFEEEEFF},
    {"PALEVIOLETRED", 0xDB7093FF},
    {"PAPAYAWHIP", 0xFFEFD5FF},
    {"PEACHPUFF", 0xFFDAB9FF},
    {"PERU", 0xCD853FFF},
    {"PINK", 0xFFC0CBFF},
    {"PLUM", 0xDDA0DDFF},
    {"POWDERBLUE", 0xB0E0E6FF},
    {"PURPLE", 0xA020F0FF},
    {"REBECCAPURPLE", 0x663399FF},
    {"RED", 0xFF0000FF},
    {"ROSYBROWN", 0xBC8F8FFF},
    {"ROYALBLUE", 0x4169E1FF},
    {"SADDLEBROWN", 0x8B4513FF},
    {"SALMON", 0xFA8072FF},
    {"SANDYBROWN", 0xF4A460FF},
    {"SEAGREEN", 0x2E8B57FF},
    {"SEASHELL", 0xFFF5EEFF},
    {"SIENNA", 0xA0522DFF},
    {"SILVER", 0xC0C0C0FF},
    {"SKYBLUE", 0x87CEEBFF},
    {"SLATEBLUE", 0x6A5ACDFF},
    {"SLATEGRAY", 0x708090FF},
    {"SNOW", 0xFFFAFAFF},
    {"SPRINGGREEN", 0x00FF7FFF},
    {"STEELBLUE", 0x4682B4FF},
    {"TAN", 0xD2B48CFF},
    {"TEAL", 0x008080FF},
    {"THISTLE", 0xD8BFD8FF},
    {"TOMATO", 0xFF6347FF},
    {"TRANSPARENT", 0xFFFFFF00},
    {"TURQUOISE", 0x40E0D0FF},
    {"VIOLET", 0xEE82EEFF},
    {"WEBGRAY", 0x808080FF},
    {"WEBGREEN", 0x008000FF},
    {"WEBMAROON", 0x7F0000FF},
    {"WEBPURPLE", 0x7F007FFF},
    {"WHEAT", 0xF5DEB3FF},
    {"WHITE", 0xFFFFFFFF},
    {"WHITESMOKE", 0xF5F5F5FF},
    {"YELLOW", 0xFFFF00FF},
    {"YELLOWGREEN", 0x9ACD32FF},
};

// Each byte is shifted down, masked and divided by 255, so 0xFF becomes exactly 1. GRAY has 0xBE =
// 190 per channel, which gives 190 / 255, about 0.745.
Color from_rgba(std::uint32_t rgba) {
    return {static_cast<float>((rgba >> 24) & 0xFF) / 255.0f,
            static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgba >> 8) & 0xFF) / 255.0f, static_cast<float>(rgba & 0xFF) / 255.0f};
}

// Gives 0 to 15 for a digit of either case and -1 for anything else: 'b' is 1 + 10 = 11.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Packs the digits into one integer, doubles them in the short forms, then appends alpha if there
// was none: "#f80" goes from 0xF80 to 0xFF8800 to 0xFF8800FF.
std::optional<Color> parse_hex(std::string_view text) {
    // Removes one '#' at most; a second would fail as a digit.
    if (text.starts_with('#')) text.remove_prefix(1);
    const std::size_t n = text.size();
    // Checked before the loop, so at most eight digits are read and their 32 bits exactly fill
    // value. Empty text also ends here.
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        const int d = hex_digit(c);
        // Not reported, because the text may still be a name: "cyan" has an accepted length but
        // stops at 'y'.
        if (d < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    if (n == 3 || n == 4) {
        // One digit per channel: each stands for itself twice (f = ff).
        std::uint32_t wide = 0;
        // Starts with the leftmost digit: for three digits the shifts are 8, 4 and 0, so 0xF80
        // builds 0xFF, 0xFF88 and 0xFF8800.
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t d = (value >> (4 * (n - 1 - i))) & 0xF;
            wide = wide << 8 | (d << 4 | d);
        }
        value = wide;
    }
    // Forms without alpha become opaque. They fill 24 bits at this point, so the shift loses
    // nothing.
    if (n == 3 || n == 6) value = value << 8 | 0xFF;
    return from_rgba(value);
}

}  // namespace

// "Dark-Grey" becomes DARKGREY, then DARKGRAY, and finds 0xA9A9A9FF. A name made only of
// separators leaves an empty key, which matches no row.
std::optional<Color> find_named_color(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (char c : name) {
        if (c == ' ' || c == '_' || c == '-' || c == '.' || c == '\'') continue;
        // Only ASCII letters are raised; other characters are copied unchanged.
        key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    // The grey spellings are the same colours.
    for (std::size_t at = key.find("GREY"); at != std::string::npos; at = key.find("GREY", at)) {
        // The match starts at G, so at + 2 is the E. Once it is an A, the next search from the
        // same position cannot match here again, which lets the loop end.
        key[at + 2] = 'A';
    }
    // The table has only the long name, so the short one is mapped to it.
    if (key == "NAVY") key = "NAVYBLUE";
    const auto* end = std::end(kNamedColors);
    // Finds the first row not less than the key, which may be another colour or the end, hence
    // both tests below: "PINKISH" lands on PLUM and is refused.
    const auto* it = std::lower_bound(std::begin(kNamedColors), end, key,
                                      [](const NamedColor& c, const std::string& k) { return c.name < k; });
    if (it == end || it->name != key) return std::nullopt;
    return from_rgba(it->rgba);
}

// Hex wins and needs no '#', so "fff" is white. A table name spelled only with hex digits and 3,
// 4, 6 or 8 long would never be reached from here.
std::optional<Color> parse_color_text(std::string_view text) {
    if (std::optional<Color> hex = parse_hex(text)) return hex;
    return find_named_color(text);
}

}  // namespace engine
