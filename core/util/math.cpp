#include "core/util/math.hpp"

namespace vx {

namespace {
// Above this magnitude the plain loop would take thousands of steps (and from
// about 1.3e8 on, where 2*pi is below half a float step, it never ends); no
// ordinary heading comes near it.
constexpr float kLoopLimit = 65536.0f;
}  // namespace

float wrap_angle(float angle) {
    if (!std::isfinite(angle)) return angle;
    if (std::fabs(angle) > kLoopLimit) angle = std::fmod(angle, kTau);
    while (angle > kPi) angle -= kTau;
    while (angle < -kPi) angle += kTau;
    return angle;
}

}  // namespace vx
