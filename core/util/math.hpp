#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace vx {

// The core's angle constants, as 32-bit floats: every angle formula of the
// simulation is written against exactly these values.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kTau = 2.0f * kPi;

// Brings an angle into [-pi, pi] by subtracting 2*pi while it is above pi and
// adding 2*pi while it is below -pi. Ordinary inputs run exactly that loop,
// so the result is bit-identical to it. Inputs the loop cannot finish on are
// handled up front: NaN and infinities come back unchanged, and magnitudes so
// large that one step of 2*pi no longer changes the float are first reduced
// with a single remainder.
float wrap_angle(float angle);

// Converts a float to an integer type by truncation toward zero, with NaN
// giving 0 and out-of-range values saturating at the type's limits. A plain
// cast is undefined behaviour for those inputs.
template <std::integral Int>
Int saturating_cast(float value) {
    if (std::isnan(value)) return Int{0};
    constexpr Int lo = std::numeric_limits<Int>::min();
    constexpr Int hi = std::numeric_limits<Int>::max();
    // Both limits as floats: the low limit (0 or -2^k) is exact; the high
    // limit rounds up to 2^k, so any float at or above it saturates.
    constexpr float lo_f = static_cast<float>(lo);
    constexpr float hi_f = static_cast<float>(hi);
    if (value <= lo_f) return lo;
    if (value >= hi_f) return hi;
    return static_cast<Int>(value);
}

// The same for doubles (a spin box's value, a health figure from a script):
// truncation toward zero, NaN 0, saturation at the limits. The high limit of
// a 64-bit type rounds up to 2^63 or 2^64 as a double, so the comparison
// still catches every value that does not fit.
template <std::integral Int>
Int saturating_cast(double value) {
    if (std::isnan(value)) return Int{0};
    constexpr Int lo = std::numeric_limits<Int>::min();
    constexpr Int hi = std::numeric_limits<Int>::max();
    constexpr double lo_d = static_cast<double>(lo);
    constexpr double hi_d = static_cast<double>(hi);
    if (value <= lo_d) return lo;
    if (value >= hi_d) return hi;
    return static_cast<Int>(value);
}

}  // namespace vx
