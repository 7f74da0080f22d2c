/*
 * Turns held controls into letters and back. A round trip from the struct keeps every state, while
 * received text may lose its order and repeats.
 */
#include "core/protocol/keys_bitfield.hpp"

namespace vx {

// Shield, left and afterburner together give "SLA".
std::string KeysBitfield::to_text() const {
    std::string text;
    if (shield) text += 'S';
    if (accelerate) text += 'U';
    if (decelerate) text += 'D';
    if (left) text += 'L';
    if (right) text += 'R';
    if (afterburner) text += 'A';
    return text;
}

// Flags are set and never cleared, so "AXA" gives just the afterburner: the repeat changes nothing
// and the X falls to the default case.
KeysBitfield KeysBitfield::from_text(std::string_view text) {
    KeysBitfield keys;
    for (const char c : text) {
        switch (c) {
            case 'S':
                keys.shield = true;
                break;
            case 'U':
                keys.accelerate = true;
                break;
            case 'D':
                keys.decelerate = true;
                break;
            case 'L':
                keys.left = true;
                break;
            case 'R':
                keys.right = true;
                break;
            case 'A':
                keys.afterburner = true;
                break;
            default:
                break;
        }
    }
    return keys;
}

}  // namespace vx
