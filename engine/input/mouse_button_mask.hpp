#pragma once

#include <cstdint>

#include "engine/input/key.hpp"

namespace engine {

// Bits of held mouse buttons, one per button: what a button's button_mask
// listens to and what the viewport keeps while a control holds the mouse.
enum MouseButtonMask : std::int64_t {
    MOUSE_BUTTON_MASK_LEFT = 1 << 0,
    MOUSE_BUTTON_MASK_RIGHT = 1 << 1,
    MOUSE_BUTTON_MASK_MIDDLE = 1 << 2,
    MOUSE_BUTTON_MASK_MB_XBUTTON1 = 1 << 7,
    MOUSE_BUTTON_MASK_MB_XBUTTON2 = 1 << 8,
};

// The mask bit of a button (wheel steps have bits too); 0 for none.
constexpr std::int64_t mouse_button_to_mask(MouseButton button) {
    return button >= 1 && button <= 31 ? (std::int64_t{1} << (button - 1)) : 0;
}

}  // namespace engine
