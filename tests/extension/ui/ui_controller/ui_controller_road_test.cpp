// The screen flow against the loopback servers in-process: the game
// project's autoloads and a test-mode controller, on the engine's real clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/main/project_boot.hpp"
#include "engine/project/project_config.hpp"
#include "engine/project/project_settings.hpp"
#include "extension/ui/ui_controller/ui_controller.hpp"
#include "extension/ui/ui_controller/undocked_scene.hpp"
#include "extension/world/world.hpp"
#include "servers/loopback_servers.hpp"
#include "support/world/world_fixture.hpp"

namespace uitest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class ControllerRoadTest : public worldtest::WorldTest {
protected:
    void TearDown() override {
        tree.reset();
        servers.reset();
        WorldTest::TearDown();
    }

    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 8s) {
        const auto deadline = Clock::now() + timeout;
        auto last = Clock::now();
        while (Clock::now() < deadline) {
            std::this_thread::sleep_until(last + 1s / 60.0);
            const auto now = Clock::now();
            tree->iteration(std::chrono::duration<double>(now - last).count());
            last = now;
            if (done()) return true;
        }
        return false;
    }

    std::unique_ptr<vx::servers::LoopbackServers> servers;
};

TEST_F(ControllerRoadTest, TestModeLogsInJoinsAndFliesWithItsHud) {
    mount_game();
    servers = std::make_unique<vx::servers::LoopbackServers>();
    auto config = engine::load_project_config(VX_GAME_DIR);
    ASSERT_TRUE(config);
    config->main_scene.clear();
    tree = std::make_unique<engine::SceneTree>();
    engine::boot_project(*tree, *config);
    auto* world = tree->get_root()->get_node_as<vx::VxWorld>("World");
    ASSERT_NE(world, nullptr);

    auto* controller = engine::make_object<vx::VxUiController>();
    controller->set_name("Main");
    controller->e2e_configure("127.0.0.1", servers->account_port(), "127.0.0.1", servers->zone_port(), "",
                              "road-secret", "human_hornet", 200);
    tree->get_root()->add_child(controller);

    ASSERT_TRUE(run_until([&] { return dynamic_cast<vx::UndockedScene*>(controller->current_scene()) != nullptr; }))
        << testing::PrintToString(out->errors());
    ASSERT_TRUE(run_until([&] { return world->ship_exists(world->get_local_player_id()); }));
    EXPECT_TRUE(controller->is_hud_visible()) << testing::PrintToString(out->errors());
    run_until([] { return false; }, 300ms);

    std::vector<std::string> ui;
    for (const std::string& line : out->prints()) {
        if (line.starts_with("[UI]")) ui.push_back(line);
    }
    EXPECT_THAT(ui, testing::ElementsAre("[UI] Entered connecting phase", "[UI] Leaving connecting phase",
                                         "[UI] Entered undocked phase"));
    for (const auto& record : out->records()) {
        EXPECT_EQ(record.message.find("road-secret"), std::string::npos) << record.message;
    }
}

}  // namespace
}  // namespace uitest
