/*
 * Solves for the time at which a shot and a steadily moving target reach the same place, then
 * turns that time into an aim point and that point into a heading.
 */
#include "core/state/tick/intercept.hpp"

#include <cmath>

namespace vx {

namespace {
// Below this a coefficient of the meeting-time equation counts as zero.
constexpr float kEpsilon = 1e-6f;
}  // namespace

std::pair<float, float> intercept_point(float from_x, float from_y, float target_x, float target_y, float vx,
                                        float vy, float shot_speed) {
    // Meeting time t solves |d + v t| = s t, i.e. a t^2 + b t + k = 0.
    const float dx = target_x - from_x;
    const float dy = target_y - from_y;
    const float a = (vx * vx + vy * vy) - shot_speed * shot_speed;
    const float b = 2.0f * (vx * dx + vy * dy);
    // From (0,0) at a target at (100,0) with velocity (0,30) and shot speed 50, a = -1600, b = 0
    // and k = 10000; the roots are -2.5 and 2.5, so the aim point is (100,75).
    const float k = dx * dx + dy * dy;

    float t = 0.0f;
    bool lead = false;
    // With equal speeds the squared term vanishes and dividing by 2a would blow up, so the linear
    // rest b t + k = 0 is solved.
    if (std::fabs(a) < kEpsilon) {
        if (!(std::fabs(b) < kEpsilon)) {
            t = -k / b;
            lead = t > 0.0f;
        }
    } else {
        const float disc = b * b - 4.0f * a * k;
        if (!(disc < 0.0f)) {
            const float root = std::sqrt(disc);
            const float t1 = (-b + root) / (2.0f * a);
            const float t2 = (-b - root) / (2.0f * a);
            // The sign of a decides which root is smaller, so both are compared.
            if (t1 > 0.0f && t2 > 0.0f) {
                t = t1 < t2 ? t1 : t2;
                lead = true;
            } else if (t1 > 0.0f) {
                t = t1;
                lead = true;
            } else if (t2 > 0.0f) {
                t = t2;
                lead = true;
            }
        }
    }
    if (!lead) return {target_x, target_y};
    return {target_x + vx * t, target_y + vy * t};
}

float intercept_angle(float from_x, float from_y, float target_x, float target_y, float vx, float vy,
                      float shot_speed) {
    const auto [aim_x, aim_y] = intercept_point(from_x, from_y, target_x, target_y, vx, vy, shot_speed);
    return std::atan2(aim_y - from_y, aim_x - from_x);
}

}  // namespace vx
