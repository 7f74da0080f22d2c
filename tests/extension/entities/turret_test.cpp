// The turret: its fire location (a direct Node2D child only) and its aim,
// right in global terms under rotated and scaled parents.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/variant/array.hpp"
#include "extension/entities/turret.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using engine::Vector2;
// Pi as a float, so that the expected angles have the precision of the rotations they are compared
// with.
constexpr float kPi = std::numbers::pi_v<float>;

class TurretTest : public ShipTest {};

TEST_F(TurretTest, FireLocationIsADirectNode2DChildOrTheTurretItself) {
    // With no child to use, the fire location falls back to the turret's own global position.
    auto* turret = spawn<VxTurret>();
    turret->set_position({40.0f, 30.0f});
    EXPECT_EQ(turret->get_fire_location_global_position(), Vector2(40.0f, 30.0f));

    // Not a Node2D: ignored.
    auto* plain = engine::make_object<engine::Node>();
    plain->set_name("FireLocation");
    turret->add_child(plain);
    EXPECT_EQ(turret->get_fire_location_global_position(), Vector2(40.0f, 30.0f));
    // The plain node has to go before the Node2D below is added: two siblings of one name could
    // not both keep it, and the get_name check confirms that the new child did.
    plain->free();

    // A grandchild of that name does not count either.
    auto* holder = engine::make_object<engine::Node2D>();
    turret->add_child(holder);
    auto* deep = engine::make_object<engine::Node2D>();
    deep->set_name("FireLocation");
    holder->add_child(deep);
    EXPECT_EQ(turret->get_fire_location_global_position(), Vector2(40.0f, 30.0f));

    auto* fire = engine::make_object<engine::Node2D>();
    fire->set_name("FireLocation");
    fire->set_position({5.0f, 0.0f});
    turret->add_child(fire);
    EXPECT_EQ(fire->get_name(), engine::StringName("FireLocation"));
    // The child's local offset is added to the turret's position: 40 + 5 and 30 + 0, as the turret
    // is neither turned nor scaled.
    EXPECT_EQ(turret->get_fire_location_global_position(), Vector2(45.0f, 30.0f));

    // The bound call returns a pair: the fire location first, then the angle as a double.
    const engine::Array orientation = call(*turret, "get_orientation").value.to<engine::Array>();
    ASSERT_EQ(orientation.size(), 2u);
    EXPECT_EQ(orientation[0].to<Vector2>(), Vector2(45.0f, 30.0f));
    EXPECT_FLOAT_EQ(static_cast<float>(orientation[1].to<double>()), 0.0f);
}

TEST_F(TurretTest, AimsInGlobalTermsUnderRotatedAndScaledParents) {
    struct Row {
        const char* what;
        float parent_rotation;
        float parent_scale;
        Vector2 target_offset;
        float expected;
    };
    // Y points down, so a target above is at -pi/2 and one down-left, at (-10, 10), is at 3pi/4. A
    // target at the turret's own position has no direction and gives 0.
    const Row rows[] = {
        {"target above", 0.0f, 1.0f, {0.0f, -50.0f}, -kPi / 2},
        {"own position", 0.0f, 1.0f, {0.0f, 0.0f}, 0.0f},
        {"to the right", 0.0f, 1.0f, {10.0f, 0.0f}, 0.0f},
        {"down-left under a turned parent", 1.0f, 1.0f, {-10.0f, 10.0f}, 3 * kPi / 4},
        {"above under a turned, scaled parent", 2.5f, 3.0f, {0.0f, -10.0f}, -kPi / 2},
    };
    for (const Row& row : rows) {
        auto* parent = spawn<engine::Node2D>();
        parent->set_position({100.0f, 50.0f});
        parent->set_rotation(row.parent_rotation);
        parent->set_scale({row.parent_scale, row.parent_scale});
        auto* turret = spawn<VxTurret>(parent);
        // The offset keeps the turret away from its parent's origin, so an angle measured from the
        // parent would come out wrong.
        turret->set_position({7.0f, -3.0f});
        const Vector2 at = turret->get_global_position();
        call(*turret, "set_rotation_towards", {at + row.target_offset});
        // The remainder folds the difference into -pi to pi, so angles a full turn apart count as
        // equal: -5pi/4 against 3pi/4 differs by -2pi, which becomes 0.
        const float diff = std::remainder(turret->get_global_rotation() - row.expected, 2 * kPi);
        EXPECT_NEAR(diff, 0.0f, 1e-4f) << row.what;
        EXPECT_NEAR(turret->get_global_position().x, at.x, 1e-3f) << row.what << ": it only turns";
        parent->free();
    }
}

}  // namespace
}  // namespace vx::shiptest
