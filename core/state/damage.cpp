#include "core/state/damage.hpp"

#include <cmath>

namespace vx {

DamageOutcome apply_damage(float shield, float hull, const DamageValues& damage) {
    const float shield_damage = damage[0];
    const float breach_damage = damage[1];
    const float hull_damage = damage[2];
    const float overflow_damage = damage[3];

    // fmin/fmax rather than comparisons: a NaN value from the server then
    // drops out of a minimum or maximum instead of spreading, and the hull
    // still ends at 0 or above.
    const float after_drain = shield - std::fmin(shield_damage, shield);
    const float absorbed = std::fmin(overflow_damage, after_drain);
    const float new_shield = after_drain - absorbed;
    float new_hull = hull - hull_damage - (overflow_damage - absorbed);
    if (new_shield <= 0.0f) new_hull = new_hull - breach_damage;
    return DamageOutcome{new_shield, std::fmax(new_hull, 0.0f), shield > 0.0f};
}

}  // namespace vx
