// Pictures of the screen flow's phases as the controller shows them: the
// main menu, the connecting phase, flight with its HUD and the docked
// screens, in the game's 1280 x 720 window, shrunk to fit the goldens.
#include <gtest/gtest.h>

#include <string>

#include "engine/image/image.hpp"
#include "engine/os/random_number_generator.hpp"
#include "extension/ui/ui_controller/docked_scene.hpp"
#include "extension/ui/ui_controller/undocked_scene.hpp"
#include "tests/support/render/golden.hpp"
#include "ui_controller_fixture.hpp"

namespace uitest {
namespace {

// A part of the frame, averaged over `factor` x `factor` pixel blocks:
// the whole 1280 x 720 window at a quarter, or a corner of it at full
// scale, fits a golden of at most 320 x 180.
engine::Ref<engine::Image> shrunk(const engine::Image& full, int x0, int y0, int width, int height, int factor) {
    const int w = width / factor;
    const int h = height / factor;
    auto small = engine::Image::create_empty(w, h, false, engine::Image::FORMAT_RGBA8);
    const float n = static_cast<float>(factor * factor);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            engine::Color sum{0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const engine::Color c = full.get_pixel(x0 + factor * x + dx, y0 + factor * y + dy);
                    sum = engine::Color{sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
                }
            }
            small->set_pixel(x, y, engine::Color{sum.r / n, sum.g / n, sum.b / n, sum.a / n});
        }
    }
    return small;
}

// Which part of the window a golden holds.
struct Region {
    int x0, y0, width, height, factor;
};
constexpr Region kWholeWindow{0, 0, 1280, 720, 4};
constexpr Region kTopRightCorner{960, 0, 320, 180, 1};
// The window's middle at half scale: the logo and the menu under it.
constexpr Region kMiddle{320, 80, 640, 360, 2};

class ControllerGoldenTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        engine::seed(7);
        root()->set_size({1280.0f, 720.0f});
    }

    // The frame as it is now, the region of it shrunk, against the golden.
    ::testing::AssertionResult looks_like(const std::string& name, Region region = kWholeWindow) {
        const engine::Ref<engine::Image> full = vxtest::render_frame(*tree);
        if (full.is_null()) return ::testing::AssertionFailure() << "the frame did not render";
        const engine::Ref<engine::Image> part =
            shrunk(*full, region.x0, region.y0, region.width, region.height, region.factor);
        return vxtest::matches_golden(*part, "tests/extension/ui/ui_controller/golden/" + name + ".png",
                                      vxtest::GoldenTolerance{4, 0.01});
    }
    void run_frames(int frames) {
        for (int i = 0; i < frames; ++i) frame();
    }

};

// The intro has ended: logo, bars and the three menu buttons.
TEST_F(ControllerGoldenTest, MainMenu) {
    add_controller();
    run_frames(240);
    EXPECT_TRUE(looks_like("main_menu"));
    // The buttons centred under the logo, readable.
    EXPECT_TRUE(looks_like("main_menu_middle", kMiddle));
}

// Connecting shows nothing of its own and the chat layer is still hidden.
TEST_F(ControllerGoldenTest, Connecting) {
    add_test_mode_controller();
    run_frames(3);
    EXPECT_TRUE(looks_like("connecting"));
}

// Flight: the ship under the camera in the middle of the window, the HUD
// fixed on the window around it, the chat layer shown with a team line and
// a notice.
TEST_F(ControllerGoldenTest, FlightWithTheHud) {
    vx::VxUiController* controller = add_test_mode_controller();
    frame();
    fly();
    world->push_chat_line({"Team", static_cast<std::uint64_t>(kWingmate), -1, "on my way"});
    world->push_server_notice("zone restarts in 5 minutes");
    frame();
    ASSERT_NE(dynamic_cast<vx::UndockedScene*>(controller->current_scene()), nullptr);
    run_frames(30);
    EXPECT_TRUE(looks_like("flight"));
    // The weapons panel, readable.
    EXPECT_TRUE(looks_like("flight_weapons", kTopRightCorner));
    for (const std::string& error : out->errors()) ADD_FAILURE() << error;
}

// Docked with the team screen open: tabs, the team panel and the chat layer.
TEST_F(ControllerGoldenTest, DockedTeamScreen) {
    vx::VxUiController* controller = add_test_mode_controller();
    frame();
    world->set_local_player(kMe);
    world->docked_station_id = 0;
    world->local_team = 2;
    frame();
    auto* docked = dynamic_cast<vx::DockedScene*>(controller->current_scene());
    ASSERT_NE(docked, nullptr);
    docked->switch_sub_scene(3, world);
    run_frames(10);
    EXPECT_TRUE(looks_like("docked_team"));
}

}  // namespace
}  // namespace uitest
