#pragma once

#include <utility>

namespace vx {

// Where to aim a shot of speed `shot_speed` fired from (from_x, from_y) so
// that it meets a target at (target_x, target_y) moving with velocity
// (vx, vy): the target's position after the earliest positive meeting time,
// or its current position when there is none (the target is out of reach,
// or the solution degenerates). Ship turrets and station turrets both aim
// this way.
std::pair<float, float> intercept_point(float from_x, float from_y, float target_x, float target_y, float vx,
                                        float vy, float shot_speed);

// The heading from (from_x, from_y) towards the intercept point.
float intercept_angle(float from_x, float from_y, float target_x, float target_y, float vx, float vy,
                      float shot_speed);

}  // namespace vx
