#include <gtest/gtest.h>

#include "core/def/loadout.hpp"
#include "engine/variant/transform2d.hpp"
#include "extension/ui/ui_controller/hangar_scene.hpp"
#include "tests/extension/ui/ui_controller/docked_fixture.hpp"
#include "tests/support/render/golden.hpp"

namespace {

using dockedtest::DockedTest;

// The hangar as a new account of the loopback servers sees it: ten million
// in funds and a basic Human Scout in the active fighter slot. Pictured at
// half scale; the main panel starts at (190, 40), the purchase panel at
// (160, 40).
class HangarGoldenTest : public DockedTest {
  protected:
    void SetUp() override {
        DockedTest::SetUp();
        root()->set_size({320.0f, 180.0f});
        world->funds = 10'000'000;
        world->selected_slot = 0;
        world->hangar_ship_defs[0] = "human_scout";
        world->apply_hangar_slot_loadout(0, vx::ShipLoadout::basic_for_ship(world->registry, "human_scout"));
        hangar.enter(host, world);
    }
    void TearDown() override {
        hangar.exit(host);
        DockedTest::TearDown();
    }
    void settle() {
        for (int i = 0; i < 2; ++i) {
            hangar.update(world, 1.0f / 60.0f);
            frame();
        }
        for (const std::string& error : out->errors()) ADD_FAILURE() << error;
    }
    vx::HangarScene hangar;
};

TEST_F(HangarGoldenTest, ActiveSlot) {
    root()->set_canvas_transform(engine::Transform2D({0.5f, 0.0f}, {0.0f, 0.5f}, {-75.0f, -15.0f}));
    settle();
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/extension/ui/ui_controller/golden/hangar.png",
                                             vxtest::GoldenTolerance{4, 0.01}));
}

// The fighter cards of an empty slot: the first page of three, cheapest
// first, each with its figures and its purchase button.
TEST_F(HangarGoldenTest, PurchaseCards) {
    root()->set_canvas_transform(engine::Transform2D({0.4f, 0.0f}, {0.0f, 0.4f}, {-60.0f, -12.0f}));
    hangar.next_button->get()->set_pressed(true);
    settle();
    hangar.buy_button->get()->set_pressed(true);
    settle();
    ASSERT_TRUE(hangar.purchase_open);
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/extension/ui/ui_controller/golden/hangar_purchase.png",
                                             vxtest::GoldenTolerance{4, 0.01}));
}

}  // namespace
