#pragma once

#include <string>
#include <string_view>

namespace vx {

// The controls a ship's pilot holds, as the `keys` text of a position
// report carries them: one letter per state that applies, in the fixed
// order S (shield above zero), U (accelerate), D (decelerate), L and R
// (steer left, right), A (afterburners); empty when none applies.
struct KeysBitfield {
    bool shield = false;
    bool accelerate = false;
    bool decelerate = false;
    bool left = false;
    bool right = false;
    bool afterburner = false;

    std::string to_text() const;
    // Each letter present sets its state, wherever it stands; other
    // characters are ignored.
    static KeysBitfield from_text(std::string_view text);

    bool operator==(const KeysBitfield&) const = default;
};

}  // namespace vx
