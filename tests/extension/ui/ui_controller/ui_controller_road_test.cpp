// The screen flow against the loopback servers in-process: the game
// project's autoloads and a test-mode controller, on the engine's real clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "engine/main/project_boot.hpp"
#include "engine/project/project_config.hpp"
#include "engine/project/project_settings.hpp"
#include "extension/ui/status_bar.hpp"
#include "extension/ui/ui_controller/docked_scene.hpp"
#include "extension/ui/ui_controller/equipment_scene.hpp"
#include "extension/ui/ui_controller/ui_controller.hpp"
#include "extension/ui/ui_controller/undocked_scene.hpp"
#include "extension/world/world.hpp"
#include "servers/loopback_servers.hpp"
#include "support/world/world_fixture.hpp"
#include "tests/extension/ui/ui_controller/real_clock_frames.hpp"

namespace uitest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs the controller over real time against servers in the same process. The base fixture
// supplies the tree, the captured output and mount_game(); this class adds the servers and the
// helpers that step frames until something happens.
class ControllerRoadTest : public worldtest::WorldTest {
protected:
    // The tree goes first, so the controller and the world are destroyed while the servers they
    // talk to still exist. Only then are the servers stopped and the base fixture torn down.
    void TearDown() override {
        tree.reset();
        servers.reset();
        WorldTest::TearDown();
    }

    // Steps frames until `done` holds or the timeout passes, and returns whether it held. Callers
    // that only want time to pass give a predicate that stays false and ignore the result.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 8s) {
        return run_frames_until(*tree, done, timeout);
    }

    // The game project's autoloads and a test-mode controller against
    // servers started with `options`.
    vx::VxUiController* start(vx::servers::LoopbackOptions options, const std::string& password) {
        // Clearing the main scene lets boot_project set up the autoloads without starting the
        // project's own screen, so the controller added below is the only one. On a failed boot
        // the result is nullptr, which each caller must assert on before going further.
        mount_game();
        servers = std::make_unique<vx::servers::LoopbackServers>(std::move(options));
        auto config = engine::load_project_config(VX_GAME_DIR);
        if (!config) return nullptr;
        config->main_scene.clear();
        tree = std::make_unique<engine::SceneTree>();
        engine::boot_project(*tree, *config);
        world = tree->get_root()->get_node_as<vx::VxWorld>("World");
        if (!world) return nullptr;
        auto* controller = engine::make_object<vx::VxUiController>();
        controller->set_name("Main");
        // Configured before it joins the tree, because the controller chooses its first phase when
        // it starts. The empty user name makes it generate a guest name, while the password is
        // used as given, so the tests can search the output for it.
        controller->e2e_configure("127.0.0.1", servers->account_port(), "127.0.0.1", servers->zone_port(), "",
                                  password, "human_hornet", 200);
        tree->get_root()->add_child(controller);
        return controller;
    }

    // Keeps the order of printing, so a caller can compare the whole phase history with an exact
    // list.
    std::vector<std::string> ui_prints() const {
        std::vector<std::string> ui;
        for (const std::string& line : out->prints()) {
            if (line.starts_with("[UI]")) ui.push_back(line);
        }
        return ui;
    }

    // Every node below `node`, the ones queued for freeing included.
    static std::size_t count_below(const engine::Node& node) {
        // Counts the whole subtree but not `node` itself: a node with two children, one of which
        // has a child of its own, gives 3.
        std::size_t count = 0;
        for (std::int64_t i = 0; i < node.get_child_count(); ++i) count += 1 + count_below(*node.get_child(i));
        return count;
    }

    template <class Phase>
    static bool current_is(const vx::VxUiController& controller) {
        // Before any phase is set the cast of a null pointer gives nullptr, so the answer is
        // simply false.
        return dynamic_cast<Phase*>(controller.current_scene()) != nullptr;
    }

    std::unique_ptr<vx::servers::LoopbackServers> servers;
    // Points into the tree, which owns it. start() sets it, and it dangles once the tree is reset.
    vx::VxWorld* world = nullptr;
};

// Does the steps of start() by hand with default server options, which put the player straight
// into flight: connecting, then undocked, with no docked phase between.
TEST_F(ControllerRoadTest, TestModeLogsInJoinsAndFliesWithItsHud) {
    mount_game();
    servers = std::make_unique<vx::servers::LoopbackServers>();
    auto config = engine::load_project_config(VX_GAME_DIR);
    ASSERT_TRUE(config);
    config->main_scene.clear();
    tree = std::make_unique<engine::SceneTree>();
    engine::boot_project(*tree, *config);
    // This local hides the fixture's member of the same name, which stays null in this test.
    auto* world = tree->get_root()->get_node_as<vx::VxWorld>("World");
    ASSERT_NE(world, nullptr);

    auto* controller = engine::make_object<vx::VxUiController>();
    controller->set_name("Main");
    controller->e2e_configure("127.0.0.1", servers->account_port(), "127.0.0.1", servers->zone_port(), "",
                              "road-secret", "human_hornet", 200);
    tree->get_root()->add_child(controller);

    ASSERT_TRUE(run_until([&] { return dynamic_cast<vx::UndockedScene*>(controller->current_scene()) != nullptr; }))
        << testing::PrintToString(out->errors());
    // The phase and the ship are waited for separately, since the flight phase may be current
    // before the ship has arrived.
    ASSERT_TRUE(run_until([&] { return world->ship_exists(world->get_local_player_id()); }));
    EXPECT_TRUE(controller->is_hud_visible()) << testing::PrintToString(out->errors());
    // Another 300 ms of frames, so that a late phase change would add its line and break the exact
    // list below.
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

// A docked start: docked, undock to flight, destroyed, respawned docked
// about 3 s later. Every phase change prints its line in order, the flight
// phase's nodes all go with it, and the password is never printed.
TEST_F(ControllerRoadTest, DockedFlightDeathAndRespawnDockedAgain) {
    vx::servers::LoopbackOptions options;
    options.profile.start = vx::servers::StartMode::kDocked;
    vx::VxUiController* controller = start(std::move(options), "road-secret");
    ASSERT_NE(controller, nullptr);

    ASSERT_TRUE(run_until([&] { return current_is<vx::DockedScene>(*controller); }))
        << testing::PrintToString(out->errors());
    EXPECT_TRUE(controller->is_hud_visible());
    // Let the hangar's replies arrive and the frame's frees happen.
    run_until([] { return false; }, 500ms);
    // The baseline for the leak check at the end. It is taken after the pause above, because nodes
    // queued for freeing still count until their frame is over.
    const std::size_t docked_nodes = count_below(*controller);

    world->request_undock();
    ASSERT_TRUE(run_until([&] { return current_is<vx::UndockedScene>(*controller); }));
    const std::int64_t me = world->get_local_player_id();
    ASSERT_TRUE(run_until([&] { return world->ship_exists(me); }));
    run_until([] { return false; }, 300ms);
    // Flight must own more nodes than the docked phase. Otherwise the equal count at the end would
    // not show that the flight nodes had gone.
    EXPECT_GT(count_below(*controller), docked_nodes);

    vx::Ship* ship = world->world.ship_by_id(static_cast<std::uint64_t>(me));
    ASSERT_NE(ship, nullptr);
    // Writing zero structure straight into the world's record of the ship is what destroys it; no
    // shot is fired. The clock starts right after, so the measured time covers the whole respawn
    // countdown.
    ship->structure = 0.0f;
    const auto died = Clock::now();
    // Six seconds leave room beyond the 3 s countdown, so a late respawn fails on the bounds below
    // with its measured time, not on this wait.
    ASSERT_TRUE(run_until([&] { return current_is<vx::DockedScene>(*controller); }, 6s))
        << testing::PrintToString(out->errors());
    const double waited = std::chrono::duration<double>(Clock::now() - died).count();
    // The countdown runs on the frames' real deltas: 3 s, give or take a
    // frame, and a slow frame under load only makes it later.
    EXPECT_GE(waited, 2.8);
    EXPECT_LE(waited, 3.8);
    EXPECT_TRUE(controller->is_hud_visible());

    run_until([] { return false; }, 500ms);
    // The same 500 ms pause as before the baseline makes the two counts comparable. One node left
    // behind by the flight phase would make this one larger.
    EXPECT_EQ(count_below(*controller), docked_nodes);

    // The docked phase opens the hangar first and closes its sub-screen
    // before it leaves; the flight phase leaves without a line.
    EXPECT_THAT(ui_prints(), testing::ElementsAre("[UI] Entered connecting phase", "[UI] Leaving connecting phase",
                                                  "[UI] Entered docked phase", "[UI] Entered hangar sub-scene",
                                                  "[UI] Leaving hangar sub-scene", "[UI] Leaving docked phase",
                                                  "[UI] Entered undocked phase", "[UI] Entered docked phase",
                                                  "[UI] Entered hangar sub-scene"));
    // Neither the password nor the zone token, at any level.
    const std::string token = world->zone_token;
    // An empty token would be found at position 0 of every message, so the search below means
    // something only for a real one.
    ASSERT_FALSE(token.empty());
    for (const auto& record : out->records()) {
        EXPECT_EQ(record.message.find("road-secret"), std::string::npos) << record.message;
        EXPECT_EQ(record.message.find(token), std::string::npos) << record.message;
    }
}

// The first node named `name` below `node`, as a T, or nullptr.
template <class T>
T* find_below(engine::Node& node, std::string_view name) {
    // Searches depth first, in child order. A child with the right name but another type is not
    // returned, yet its own children are still searched.
    for (std::int64_t i = 0; i < node.get_child_count(); ++i) {
        engine::Node* child = node.get_child(i);
        if (child->get_name() == name) {
            if (T* found = dynamic_cast<T*>(child)) return found;
        }
        if (T* found = find_below<T>(*child, name)) return found;
    }
    return nullptr;
}

// Removing a module on the equipment screen leaves its mount empty, which
// every part of the client takes as "nothing fitted": the ship undocks and
// flies a second without it, the HUD shows it, nothing reports an error.
// Fitted again, the module is back on the next undock.
TEST_F(ControllerRoadTest, ShipsUndockWithAModuleRemovedAndAgainWhenRefitted) {
    vx::servers::LoopbackOptions options;
    options.profile.start = vx::servers::StartMode::kDocked;
    vx::VxUiController* controller = start(std::move(options), "remove-secret");
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(run_until([&] { return current_is<vx::DockedScene>(*controller); }))
        << testing::PrintToString(out->errors());
    const std::int64_t slot = world->account_selected_slot();
    // The hangar's contents arrive after the docked phase has begun. A shield name for the slot
    // shows that they are here, and the loop below reads the fitted modules from them.
    ASSERT_TRUE(run_until([&] { return !world->hangar_shield_at(slot).empty(); }));
    const std::int64_t me = world->get_local_player_id();
    // Noted while docked, because dock_again needs the station's id after the ship has left it.
    // Zero is a valid station, hence the check for at least 0.
    const std::int64_t station = world->docked_at();
    ASSERT_GE(station, 0);

    // Sub-scene 1 is the equipment screen, and 100 ms of frames let it fill its rows. The pointer
    // belongs to the docked phase, so it must not be used after the next undock; nullptr means the
    // ship was not docked or another screen came up.
    const auto open_equipment = [&]() -> vx::EquipmentScene* {
        auto* docked = dynamic_cast<vx::DockedScene*>(controller->current_scene());
        if (!docked) return nullptr;
        docked->switch_sub_scene(1, world);
        run_until([] { return false; }, 100ms);
        return dynamic_cast<vx::EquipmentScene*>(docked->sub_scene.get());
    };
    // Needs both the flight phase and the ship before it starts its second of flight. The ship is
    // looked up only after that second, so the caller gets a current pointer, good until the ship
    // docks again.
    const auto undock_and_fly = [&]() -> const vx::Ship* {
        world->request_undock();
        if (!run_until([&] { return current_is<vx::UndockedScene>(*controller) && world->ship_exists(me); })) {
            return nullptr;
        }
        run_until([] { return false; }, 1s);
        return world->world.ship_by_id(static_cast<std::uint64_t>(me));
    };
    const auto dock_again = [&] {
        world->dock_at(station);
        return run_until([&] { return current_is<vx::DockedScene>(*controller); });
    };

    // One kind of module with two checks on the flying ship: `without` after the module was
    // removed, `with` after it was fitted again.
    struct Row {
        const char* kind;
        std::function<bool(const vx::Ship&)> without;
        std::function<bool(const vx::Ship&)> with;
    };
    // The shield and capacitor rows check the stored amount as well as the id, so a ship that lost
    // the module but kept its charge would fail.
    const Row rows[] = {
        {"missile", [](const vx::Ship& s) { return s.racks.empty(); },
         [](const vx::Ship& s) { return !s.racks.empty(); }},
        {"shield", [](const vx::Ship& s) { return s.shield_id.empty() && s.shield == 0.0f; },
         [](const vx::Ship& s) { return s.shield > 0.0f; }},
        {"capacitor", [](const vx::Ship& s) { return s.capacitor_id.empty() && s.energy == 0.0f; },
         [](const vx::Ship& s) { return s.energy > 0.0f; }},
        {"generator", [](const vx::Ship& s) { return s.generator_id.empty(); },
         [](const vx::Ship& s) { return !s.generator_id.empty(); }},
        // An empty gun mount is fitted with the default gun.
        {"gun", [](const vx::Ship& s) { return !s.guns.empty() && s.guns[0].gun_id == "laser"; },
         [](const vx::Ship& s) { return !s.guns.empty(); }},
    };
    // Each round starts docked with the module fitted and must end that way, since the next one
    // opens the equipment screen at once.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // The id is kept because the mount will be empty when the same module has to be put back.
        const std::string fitted = world->installed_module_at(slot, row.kind, 0);
        ASSERT_FALSE(fitted.empty());
        vx::EquipmentScene* equipment = open_equipment();
        ASSERT_NE(equipment, nullptr);
        bool pressed = false;
        // Looks for the Remove button of this kind's first mount and presses it as a player would,
        // so the test covers the screen's own handling too. No such button means the screen did
        // not list the module.
        for (const auto& button : equipment->row_buttons) {
            if (button.action != vx::EquipmentScene::RowAction::Remove || button.kind != row.kind ||
                button.module_slot != 0) {
                continue;
            }
            button.button->set_pressed(true);
            pressed = true;
            break;
        }
        ASSERT_TRUE(pressed);
        // The removal takes effect some frames after the press, so undocking must wait until the
        // mount reads empty.
        ASSERT_TRUE(run_until([&] { return world->installed_module_at(slot, row.kind, 0).empty(); }));

        // Drops what was printed before, so the error checks below cover this round alone. It is
        // not cleared again, so the second check also covers docking and refitting.
        out->clear();
        const vx::Ship* ship = undock_and_fly();
        ASSERT_NE(ship, nullptr) << testing::PrintToString(out->warnings());
        EXPECT_TRUE(row.without(*ship));
        EXPECT_TRUE(out->errors().empty()) << testing::PrintToString(out->errors());
        // `kind` is a plain character pointer. Through string_view the text is compared, where ==
        // on the pointers would compare addresses.
        if (std::string_view(row.kind) == "shield" || std::string_view(row.kind) == "capacitor") {
            // Only "shield" and "capacitor" get here, so the first letter is enough to choose the
            // bar: 's' gives ShieldUI, otherwise EnergyUI.
            auto* bar = find_below<vx::VxStatusBar>(*controller, row.kind[0] == 's' ? "ShieldUI" : "EnergyUI");
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->get_max_value(), 0.0f);
            EXPECT_EQ(bar->get_current_value(), 0.0f);
        }

        ASSERT_TRUE(dock_again());
        world->install_module(slot, row.kind, 0, fitted);
        ASSERT_TRUE(run_until([&] { return world->installed_module_at(slot, row.kind, 0) == fitted; }));
        // The earlier pointer went stale when the ship docked, so it is replaced before any use.
        ship = undock_and_fly();
        ASSERT_NE(ship, nullptr);
        EXPECT_TRUE(row.with(*ship));
        EXPECT_TRUE(out->errors().empty()) << testing::PrintToString(out->errors());
        ASSERT_TRUE(dock_again());
    }
}

}  // namespace
}  // namespace uitest
