#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/variant/variant.hpp"

namespace engine {

// Key codes. Printable keys use their upper-case character code (KEY_A = 65,
// KEY_1 = 49); every other key sets the KEY_SPECIAL bit.
// clang-format off
enum Key : std::int64_t {
    KEY_NONE = 0,
    KEY_SPECIAL = 1 << 22,
    KEY_ESCAPE = KEY_SPECIAL | 0x01,
    KEY_TAB = KEY_SPECIAL | 0x02,
    KEY_BACKTAB = KEY_SPECIAL | 0x03,
    KEY_BACKSPACE = KEY_SPECIAL | 0x04,
    KEY_ENTER = KEY_SPECIAL | 0x05,
    KEY_KP_ENTER = KEY_SPECIAL | 0x06,
    KEY_INSERT = KEY_SPECIAL | 0x07,
    KEY_DELETE = KEY_SPECIAL | 0x08,
    KEY_PAUSE = KEY_SPECIAL | 0x09,
    KEY_PRINT = KEY_SPECIAL | 0x0A,
    KEY_HOME = KEY_SPECIAL | 0x0D,
    KEY_END = KEY_SPECIAL | 0x0E,
    KEY_LEFT = KEY_SPECIAL | 0x0F,
    KEY_UP = KEY_SPECIAL | 0x10,
    KEY_RIGHT = KEY_SPECIAL | 0x11,
    KEY_DOWN = KEY_SPECIAL | 0x12,
    KEY_PAGEUP = KEY_SPECIAL | 0x13,
    KEY_PAGEDOWN = KEY_SPECIAL | 0x14,
    KEY_SHIFT = KEY_SPECIAL | 0x15,
    KEY_CTRL = KEY_SPECIAL | 0x16,
    KEY_META = KEY_SPECIAL | 0x17,
    KEY_ALT = KEY_SPECIAL | 0x18,
    KEY_CAPSLOCK = KEY_SPECIAL | 0x19,
    KEY_F1 = KEY_SPECIAL | 0x1C,
    KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12,
    KEY_SPACE = 0x20,
    KEY_APOSTROPHE = 0x27,
    KEY_COMMA = 0x2C,
    KEY_MINUS = 0x2D,
    KEY_PERIOD = 0x2E,
    KEY_SLASH = 0x2F,
    KEY_0 = 0x30, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    KEY_SEMICOLON = 0x3B,
    KEY_EQUAL = 0x3D,
    KEY_A = 0x41, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
    KEY_BRACKETLEFT = 0x5B,
    KEY_BACKSLASH = 0x5C,
    KEY_BRACKETRIGHT = 0x5D,
    KEY_QUOTELEFT = 0x60,
};
// clang-format on

enum MouseButton : std::int64_t {
    MOUSE_BUTTON_NONE = 0,
    MOUSE_BUTTON_LEFT = 1,
    MOUSE_BUTTON_RIGHT = 2,
    MOUSE_BUTTON_MIDDLE = 3,
    MOUSE_BUTTON_WHEEL_UP = 4,
    MOUSE_BUTTON_WHEEL_DOWN = 5,
    MOUSE_BUTTON_WHEEL_LEFT = 6,
    MOUSE_BUTTON_WHEEL_RIGHT = 7,
    MOUSE_BUTTON_XBUTTON1 = 8,
    MOUSE_BUTTON_XBUTTON2 = 9,
};

// The names the game project uses for keys and mouse buttons ("A", "Space",
// "Left", "F3", "MouseRight"), matched without regard to letter case. The
// tables are in key_names.cpp.
std::optional<Key> find_key_by_name(std::string_view name);
std::optional<MouseButton> find_mouse_button_by_name(std::string_view name);
// The table's name of a key or button; empty for one it does not list.
std::string_view key_name(Key key);
std::string_view mouse_button_name(MouseButton button);

// Keys and buttons cross the engine boundary as ints.
template <class E>
struct IntEnumCaster {
    static constexpr Variant::Type type = Variant::INT;
    static const char* doc_type() { return "i64"; }
    static bool from(const Variant& v, E& out, std::string& why, bool) {
        const std::int64_t* i = v.get_if<std::int64_t>();
        if (!i) {
            why = detail::expected_message("int", v);
            return false;
        }
        out = static_cast<E>(*i);
        return true;
    }
    static Variant to(E v) { return Variant(static_cast<std::int64_t>(v)); }
};

template <>
struct VariantCaster<Key> : IntEnumCaster<Key> {};
template <>
struct VariantCaster<MouseButton> : IntEnumCaster<MouseButton> {};

}  // namespace engine
