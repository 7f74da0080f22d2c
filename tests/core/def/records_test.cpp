#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/def/special_kind.hpp"
#include "core/def/weapon_effect.hpp"

namespace vx {
namespace {

TEST(SpecialKind, NamesAndBytesMatchTheFixedValues) {
    const std::vector<std::string> names = {
        "Flare",     "Pulsar",   "RechargeShield", "RechargeStructure", "Mines",
        "Cloak",     "Detector", "Stealth",        "RapidMissile",      "HardShield",
        "JumpDrive", "Drone",    "DroneComputer"};
    for (std::size_t value = 0; value < names.size(); ++value) {
        const auto kind = special_kind_from_byte(static_cast<std::uint8_t>(value));
        ASSERT_TRUE(kind.has_value()) << value;
        EXPECT_EQ(static_cast<std::size_t>(*kind), value);
        EXPECT_EQ(special_kind_name(*kind), names[value]);
    }
    EXPECT_EQ(special_kind_name(SpecialKind::DroneComputer), "DroneComputer");
    EXPECT_FALSE(special_kind_from_byte(13).has_value());
    EXPECT_FALSE(special_kind_from_byte(255).has_value());
    EXPECT_EQ(special_kind_name(static_cast<SpecialKind>(200)), "");
}

TEST(WeaponEffect, TagsAndDamageBlocks) {
    const DamageBlock block{1.0f, 2.0f, 3.0f, 4.0f};
    struct Case {
        WeaponEffect effect;
        std::uint32_t tag;
        DamageBlock damage;
    };
    // Only Damage carries its block into projectiles; every other effect
    // gives the all-zero block whatever its payload.
    const std::vector<Case> cases = {
        {{}, 0, {}},
        {{WeaponEffect::Damage{block}}, 1, block},
        {{WeaponEffect::Disrupter{50.0f}}, 2, {}},
        {{WeaponEffect::Emp{50.0f}}, 3, {}},
        {{WeaponEffect::Recharge{0.5f, 0.25f}}, 4, {}},
        {{WeaponEffect::HardShield{5.0f}}, 5, {}},
        {{WeaponEffect::RapidMissile{2.0f, 1.0f}}, 6, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.effect.tag(), c.tag);
        EXPECT_EQ(c.effect.damage_block(), c.damage) << "tag " << c.tag;
    }
}

}  // namespace
}  // namespace vx
