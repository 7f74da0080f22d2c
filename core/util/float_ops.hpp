#pragma once

#include <cmath>

namespace vx {

// The minimum, maximum and clamp of the simulation's formulas, with the
// NaN rules the game's arithmetic follows. `min_num` and `max_num` drop a
// NaN operand and return the other one (so "min(capacity, energy + gain)"
// gives the capacity when the sum is NaN, and "max(timer - dt, 0)" gives 0),
// while `clamp_num` lets a NaN value through unchanged (a NaN coordinate
// stays NaN). `clamp_num` needs lo <= hi; callers pass fixed, ordered
// bounds.
inline float min_num(float a, float b) { return std::fmin(a, b); }
inline float max_num(float a, float b) { return std::fmax(a, b); }

inline float clamp_num(float value, float lo, float hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

}  // namespace vx
