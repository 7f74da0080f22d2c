#include "core/state/damage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vx {
namespace {

struct DamageCase {
    const char* what;
    float shield;
    float hull;
    DamageValues damage;
    DamageOutcome expected;
};

class DamageRule : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageRule, AppliesTheBlockToShieldAndHull) {
    const DamageCase& c = GetParam();
    EXPECT_EQ(apply_damage(c.shield, c.hull, c.damage), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamageRule,
    ::testing::Values(
        // Overflow is absorbed as far as the shield reaches, the rest hits the hull.
        DamageCase{"overflow_through_shield", 50.0f, 100.0f, {0, 0, 0, 80}, {0.0f, 70.0f, true}},
        DamageCase{"overflow_absorbed", 50.0f, 100.0f, {0, 0, 0, 30}, {20.0f, 100.0f, true}},
        // Shield damage only drains; breach reaches the hull once the shield is down.
        DamageCase{"drain_then_breach", 50.0f, 100.0f, {60, 20, 0, 0}, {0.0f, 80.0f, true}},
        DamageCase{"shield_holds_breach", 50.0f, 100.0f, {10, 20, 5, 0}, {40.0f, 95.0f, true}},
        DamageCase{"drain_larger_than_shield_spares_hull",
                   50.0f,
                   100.0f,
                   {500, 0, 0, 0},
                   {0.0f, 100.0f, true}},
        // Shield and overflow damage exactly emptying the shield let the breach through.
        DamageCase{"exact_empty_breaches", 50.0f, 100.0f, {30, 15, 0, 20}, {0.0f, 85.0f, true}},
        // Hull damage ignores the shield.
        DamageCase{
            "hull_damage_ignores_shield", 50.0f, 100.0f, {0, 0, 25, 0}, {50.0f, 75.0f, true}},
        // No shield before the hit: the flag is false and breach applies.
        DamageCase{"no_shield", 0.0f, 100.0f, {5, 10, 0, 20}, {0.0f, 70.0f, false}},
        // The hull never ends below 0.
        DamageCase{"hull_floors_at_zero", 0.0f, 10.0f, {0, 50, 50, 50}, {0.0f, 0.0f, false}},
        DamageCase{"nothing", 50.0f, 100.0f, {0, 0, 0, 0}, {50.0f, 100.0f, true}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DamageRule, NanDamageNeverLeavesANanHull) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 4; ++i) {
        DamageValues damage{1.0f, 1.0f, 1.0f, 1.0f};
        damage[static_cast<std::size_t>(i)] = nan;
        const DamageOutcome out = apply_damage(50.0f, 100.0f, damage);
        EXPECT_FALSE(std::isnan(out.hull)) << i;
        EXPECT_GE(out.hull, 0.0f) << i;
    }
}

TEST(DamageRule, ValuesOfADefinitionBlockKeepTheirIndexOrder) {
    EXPECT_EQ(damage_values(DamageBlock{1.0f, 2.0f, 3.0f, 4.0f}),
              (DamageValues{1.0f, 2.0f, 3.0f, 4.0f}));
}

}  // namespace
}  // namespace vx
