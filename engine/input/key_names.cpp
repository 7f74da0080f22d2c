// The names of keys and mouse buttons in the game project's input section.
#include <array>
#include <utility>

#include "engine/input/key.hpp"

namespace engine {

namespace {

// The name views a string literal, so key_name() can hand it out without a copy and it stays valid
// for the whole run.
struct KeyName {
    std::string_view name;
    Key key;
};

// A type of its own keeps each lookup returning the right enum. The entries start with "Mouse" or
// "Wheel", so they never clash with key names: "Left" is the arrow key and "MouseLeft" the button.
struct ButtonName {
    std::string_view name;
    MouseButton button;
};

// clang-format off
constexpr std::array kKeyNames = {
    KeyName{"Escape", KEY_ESCAPE},       KeyName{"Tab", KEY_TAB},
    KeyName{"Backtab", KEY_BACKTAB},     KeyName{"Backspace", KEY_BACKSPACE},
    KeyName{"Enter", KEY_ENTER},         KeyName{"KpEnter", KEY_KP_ENTER},
    KeyName{"Insert", KEY_INSERT},       KeyName{"Delete", KEY_DELETE},
    KeyName{"Pause", KEY_PAUSE},         KeyName{"Print", KEY_PRINT},
    KeyName{"Home", KEY_HOME},           KeyName{"End", KEY_END},
    KeyName{"Left", KEY_LEFT},           KeyName{"Up", KEY_UP},
    KeyName{"Right", KEY_RIGHT},         KeyName{"Down", KEY_DOWN},
    KeyName{"PageUp", KEY_PAGEUP},       KeyName{"PageDown", KEY_PAGEDOWN},
    KeyName{"Shift", KEY_SHIFT},         KeyName{"Ctrl", KEY_CTRL},
    KeyName{"Meta", KEY_META},           KeyName{"Alt", KEY_ALT},
    KeyName{"CapsLock", KEY_CAPSLOCK},   KeyName{"F1", KEY_F1},
    KeyName{"F2", KEY_F2},               KeyName{"F3", KEY_F3},
    KeyName{"F4", KEY_F4},               KeyName{"F5", KEY_F5},
    KeyName{"F6", KEY_F6},               KeyName{"F7", KEY_F7},
    KeyName{"F8", KEY_F8},               KeyName{"F9", KEY_F9},
    KeyName{"F10", KEY_F10},             KeyName{"F11", KEY_F11},
    KeyName{"F12", KEY_F12},             KeyName{"Space", KEY_SPACE},
    KeyName{"Apostrophe", KEY_APOSTROPHE}, KeyName{"Comma", KEY_COMMA},
    KeyName{"Minus", KEY_MINUS},         KeyName{"Period", KEY_PERIOD},
    KeyName{"Slash", KEY_SLASH},         KeyName{"Semicolon", KEY_SEMICOLON},
    KeyName{"Equal", KEY_EQUAL},         KeyName{"BracketLeft", KEY_BRACKETLEFT},
    KeyName{"Backslash", KEY_BACKSLASH}, KeyName{"BracketRight", KEY_BRACKETRIGHT},
    KeyName{"QuoteLeft", KEY_QUOTELEFT},
    KeyName{"0", KEY_0}, KeyName{"1", KEY_1}, KeyName{"2", KEY_2}, KeyName{"3", KEY_3},
    KeyName{"4", KEY_4}, KeyName{"5", KEY_5}, KeyName{"6", KEY_6}, KeyName{"7", KEY_7},
    KeyName{"8", KEY_8}, KeyName{"9", KEY_9},
    KeyName{"A", KEY_A}, KeyName{"B", KEY_B}, KeyName{"C", KEY_C}, KeyName{"D", KEY_D},
    KeyName{"E", KEY_E}, KeyName{"F", KEY_F}, KeyName{"G", KEY_G}, KeyName{"H", KEY_H},
    KeyName{"I", KEY_I}, KeyName{"J", KEY_J}, KeyName{"K", KEY_K}, KeyName{"L", KEY_L},
    KeyName{"M", KEY_M}, KeyName{"N", KEY_N}, KeyName{"O", KEY_O}, KeyName{"P", KEY_P},
    KeyName{"Q", KEY_Q}, KeyName{"R", KEY_R}, KeyName{"S", KEY_S}, KeyName{"T", KEY_T},
    KeyName{"U", KEY_U}, KeyName{"V", KEY_V}, KeyName{"W", KEY_W}, KeyName{"X", KEY_X},
    KeyName{"Y", KEY_Y}, KeyName{"Z", KEY_Z},
};
// clang-format on

constexpr std::array kButtonNames = {
    ButtonName{"MouseLeft", MOUSE_BUTTON_LEFT},
    ButtonName{"MouseRight", MOUSE_BUTTON_RIGHT},
    ButtonName{"MouseMiddle", MOUSE_BUTTON_MIDDLE},
    ButtonName{"WheelUp", MOUSE_BUTTON_WHEEL_UP},
    ButtonName{"WheelDown", MOUSE_BUTTON_WHEEL_DOWN},
    ButtonName{"WheelLeft", MOUSE_BUTTON_WHEEL_LEFT},
    ButtonName{"WheelRight", MOUSE_BUTTON_WHEEL_RIGHT},
    ButtonName{"MouseX1", MOUSE_BUTTON_XBUTTON1},
    ButtonName{"MouseX2", MOUSE_BUTTON_XBUTTON2},
};

// Folds ASCII letters only and ignores the locale, so "SPACE" equals "Space" while bytes outside
// A-Z must match exactly.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    // Equal sizes are what allow the loop below to index b with a's range.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            // For 'Q' this is 81 - 65 + 97 = 113, which is 'q'.
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// Scans the table from the top and returns the first match, so a new entry must differ from the
// others by more than letter case. Nothing is trimmed: " A" is not found, and an empty name
// matches no entry.
std::optional<Key> find_key_by_name(std::string_view name) {
    for (const KeyName& entry : kKeyNames) {
        if (same_ignoring_case(entry.name, name)) return entry.key;
    }
    // An unknown name stays distinct from KEY_NONE, which is itself a valid Key value.
    return std::nullopt;
}

// Works like find_key_by_name() on the button table. Since the two tables share no name, one text
// can match in at most one of them.
std::optional<MouseButton> find_mouse_button_by_name(std::string_view name) {
    for (const ButtonName& entry : kButtonNames) {
        if (same_ignoring_case(entry.name, name)) return entry.button;
    }
    return std::nullopt;
}

// Compares the whole code, so a value with extra bits set matches nothing. Each key is listed
// once, which makes find_key_by_name() return the same key for the name given here.
std::string_view key_name(Key key) {
    for (const KeyName& entry : kKeyNames) {
        if (entry.key == key) return entry.name;
    }
    // KEY_NONE ends here too, since the table has no entry for it.
    return {};
}

// The reverse of find_mouse_button_by_name(); MOUSE_BUTTON_NONE is not in the table and gives an
// empty view.
std::string_view mouse_button_name(MouseButton button) {
    for (const ButtonName& entry : kButtonNames) {
        if (entry.button == button) return entry.name;
    }
    return {};
}

}  // namespace engine
