/*
 * Drives the flight phase of the UI through enter, update and exit against a real world that holds
 * one local ship, then reads the result back from the HUD's nodes. The first fixture sets up the
 * ship and its player entry, and each test changes the ship or the world before calling update,
 * since values reach the nodes through that call. Most checks look at node state such as text,
 * colour, visibility and position. The second fixture swaps some nodes of the cached HUD scene for
 * recorders before enter loads it, so that calls made by name can be checked with their argument
 * types. It puts the scene back afterwards, because the cache outlives a single test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/gui/label.hpp"
#include "engine/os/time.hpp"
#include "engine/object/class_db.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/ui/info_bar.hpp"
#include "extension/ui/current_info.hpp"
#include "extension/ui/online_players.hpp"
#include "extension/ui/status_bar.hpp"
#include "extension/ui/ui_controller/undocked_scene.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"
#include "tests/extension/ui/ui_controller/screen_fixture.hpp"

namespace uitest {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// The ship, the player entry and the local player setting all use this one id, so a lookup by any
// of them leads to the same player.
constexpr std::int64_t kMe = 100001;

class UndockedSceneTest : public ScreenTest<> {
protected:
    // The base SetUp has to run first, since the lines after it already use the inherited world
    // and out. The ship is placed at (10, 20) on team 1, and the player entry carries team 1,
    // score 7 and bounty 3; later tests compare against these figures.
    void SetUp() override {
        ScreenTest::SetUp();
        world->set_local_player(kMe);
        world->add_ship(kMe, "ME", 10.0f, 20.0f, 1, "human_hornet", 0.0f);
        world->upsert_player_entry(kMe, "ME", 1, 7, 3, "");
        // Drops whatever was logged while the ship was added, so tests can compare the whole list
        // of prints or errors instead of searching in it.
        out->clear();
    }

    // Looks the ship up afresh on each call and dereferences the result unchecked, so it must not
    // be called once remove_ship(kMe) has run.
    vx::Ship& me() { return *world->world.ship_by_id(kMe); }

    // Finds a HUD node by its path below the HUD root. Before enter there is no HUD and the result
    // is null, so callers assert on the pointer before they use it.
    template <class T>
    T* hud_node(const char* path) {
        return scene.hud() ? scene.hud()->get_node_as<T>(engine::NodePath(path)) : nullptr;
    }

    vx::UndockedScene scene;
};

// Checks the state right after enter, before any update: the flight part of the HUD is visible,
// the menu and the server message are hidden, and the weapons panel exists with its rows still
// hidden.
TEST_F(UndockedSceneTest, EnterShowsTheFlightHudAndBuildsTheWeaponsPanel) {
    scene.enter(host, world);
    EXPECT_THAT(out->prints(), ElementsAre("[UI] Entered undocked phase"));
    ASSERT_NE(scene.hud(), nullptr);
    EXPECT_EQ(scene.hud()->get_parent(), host);
    EXPECT_TRUE(hud_node<engine::CanvasItem>("Undocked")->is_visible());
    EXPECT_FALSE(hud_node<engine::CanvasItem>("MainMenu")->is_visible());
    EXPECT_FALSE(hud_node<engine::CanvasItem>("ServerMessage")->is_visible());
    // The padding is only queued for deletion, so it can still be found by path here; it would be
    // gone after the next frame.
    EXPECT_TRUE(hud_node<engine::Node>("Undocked/TopUI/RightPadding")->is_queued_for_deletion());

    auto* panel = hud_node<engine::PanelContainer>("Undocked/TopUI/WeaponsTactical");
    ASSERT_NE(panel, nullptr);
    engine::Node* top = panel->get_parent();
    // The panel has to be the last child, which places it after its siblings in the top bar.
    EXPECT_EQ(top->get_child(top->get_child_count() - 1), panel);
    ASSERT_TRUE(scene.weapons().has_value());
    // The rows are made in advance, four for missiles and nine for specials, whatever the ship
    // carries. Updates then only fill, show or hide them.
    EXPECT_EQ(scene.weapons()->missile_rows.size(), 4u);
    EXPECT_EQ(scene.weapons()->special_rows.size(), 9u);
    for (const auto& row : scene.weapons()->missile_rows) EXPECT_FALSE(row.get()->is_visible());
    // A canvas of 62 by 52 has its centre at (31, 26), the origin that the marker test below
    // measures from.
    EXPECT_EQ(scene.weapons()->hardpoint_canvas.get()->get_custom_minimum_size(), engine::Vector2(62, 52));

    scene.exit(host);
    EXPECT_TRUE(out->prints().size() == 1u);  // exit prints nothing
    // The child count is read only after a frame has run, which leaves room for the HUD's removal
    // to be deferred to the end of the frame.
    frame();
    EXPECT_EQ(host->get_child_count(), 0);
}

// Current values come from the ship and maxima from its hull definition, so each bar is checked
// for both. The four current values differ from one another, which makes a mix-up between bars
// show.
TEST_F(UndockedSceneTest, BarsGetTheShipsValuesAndItsHullsMaxima) {
    scene.enter(host, world);
    me().shield = 12.5f;
    me().energy = 30.0f;
    me().structure = 40.0f;
    me().speed = 5.0f;
    EXPECT_EQ(scene.update(world, 0.016f), vx::UiPhase::Stay);
    const vx::ShipHudMaxima maxima = world->ship_def_hud_maxima("human_hornet");
    struct Case {
        const char* bar;
        float current, max;
    };
    const Case cases[] = {{"ShieldUI", 12.5f, maxima.max_shield},
                          {"EnergyUI", 30.0f, maxima.max_energy},
                          {"StructureUI", 40.0f, maxima.max_structure},
                          {"VelocityUI", 5.0f, maxima.max_velocity}};
    for (const Case& c : cases) {
        // The temporary string lives until the end of this full expression, so the pointer from
        // c_str() stays valid during the lookup.
        auto* bar = hud_node<vx::VxStatusBar>((std::string("Undocked/TopUI/TopCenter/StatusBarList/") + c.bar).c_str());
        ASSERT_NE(bar, nullptr) << c.bar;
        EXPECT_FLOAT_EQ(bar->get_current_value(), c.current) << c.bar;
        EXPECT_FLOAT_EQ(bar->get_max_value(), c.max) << c.bar;
        EXPECT_FALSE(bar->get_is_na());
    }
    EXPECT_TRUE(out->errors().empty());
    scene.exit(host);
}

// Funds change before every update, so the number shown tells which update last refreshed the
// panel. After the first refresh, 0.3 s is too short and 0.3 + 0.2 = 0.5 s is enough. If the 2.0 s
// frame carried its surplus over, the next step of 0.4 s would already show 500; it still shows
// 400, and 600 appears only after another 0.1 s.
TEST_F(UndockedSceneTest, PanelsRefreshAtOnceThenEveryHalfSecondWithoutCarry) {
    scene.enter(host, world);
    auto* info = hud_node<vx::VxCurrentInfo>("Undocked/TopUI/LeftSide/CurrentInfo");
    ASSERT_NE(info, nullptr);
    struct Step {
        float delta;
        std::int64_t funds_now;
        std::int64_t shown;
    };
    const Step steps[] = {
        {0.1f, 100, 100},  // the first update refreshes
        {0.3f, 200, 100},  {0.2f, 300, 300},  // 0.5 s later
        {2.0f, 400, 400},  // a long frame refreshes once and restarts at 0.5
        {0.4f, 500, 400},  {0.1f, 600, 600},
    };
    for (const Step& s : steps) {
        world->funds = s.funds_now;
        scene.update(world, s.delta);
        EXPECT_EQ(info->get_funds(), s.shown) << s.delta << " " << s.funds_now;
    }
    // The name comes from the world's username, while team, score and bounty come from the player
    // entry made in SetUp.
    EXPECT_EQ(info->get_player_name(), world->username);
    EXPECT_EQ(info->get_team(), 1);
    EXPECT_EQ(info->get_score(), 7);
    EXPECT_EQ(info->get_bounty(), 3);
    scene.exit(host);
}

// An opening bracket anywhere drops the name, even without a closing one as in "a[", because names
// with brackets could be read as markup. An empty name is dropped as well, and the local player is
// listed like the others.
TEST_F(UndockedSceneTest, OnlineListLeavesOutEmptyAndMarkupNames) {
    world->upsert_player_entry(2001, "", 1, 0, 0, "");
    world->upsert_player_entry(2002, "[b]boss", 1, 0, 0, "");
    world->upsert_player_entry(2003, "a[", 1, 0, 0, "");
    world->upsert_player_entry(2004, "Bob", 2, 9, 0, "");
    scene.enter(host, world);
    scene.update(world, 0.016f);
    auto* list = hud_node<vx::VxOnlinePlayers>("Undocked/TopUI/LeftSide/OnlinePlayers");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    // The entries are keyed by name. Dereferencing get_if requires every key to be a String.
    for (const engine::Variant& key : list->player_entries().keys()) names.push_back(*key.get_if<engine::String>());
    EXPECT_THAT(names, UnorderedElementsAre("ME", "Bob"));
    scene.exit(host);
}

// Recomputes the marker positions independently and compares them. The canvas centre is (31, 26),
// and the farthest mount lands 16 pixels from it along its larger axis. With a reach of 20 the
// scale is 0.8, so a mount at (10, 20) is centred on (39, 10), and its 5 by 5 marker starts at
// (36.5, 7.5). The y term is subtracted because screen y grows downwards.
TEST_F(UndockedSceneTest, MarkersSitOnTheHullsMountPointsWithYUp) {
    scene.enter(host, world);
    scene.update(world, 0.016f);
    const auto mounts = world->ship_def_mount_points("human_hornet");
    ASSERT_TRUE(mounts.has_value());
    const auto& panel = *scene.weapons();
    ASSERT_EQ(panel.gun_markers.size(), mounts->gun_mounts.size());
    ASSERT_EQ(panel.turret_markers.size(), mounts->turret_mounts.size());
    // Starting at 1 keeps the division below defined for a hull with no mounts or with all of them
    // at the origin.
    float reach = 1.0f;
    // Guns and turrets share one scale, so a far turret also pulls the gun markers inwards.
    for (const auto* list : {&mounts->gun_mounts, &mounts->turret_mounts}) {
        for (const auto& p : *list) reach = std::max({reach, std::fabs(p.x), std::fabs(p.y)});
    }
    const float scale = (26.0f - 10.0f) / reach;
    for (std::size_t i = 0; i < panel.gun_markers.size(); ++i) {
        const auto& p = mounts->gun_mounts[i];
        engine::ColorRect* marker = panel.gun_markers[i].get();
        EXPECT_EQ(marker->get_size(), engine::Vector2(5, 5));
        // Controls sit on whole pixels.
        EXPECT_NEAR(marker->get_position().x, 31.0f + p.x * scale - 2.5f, 0.501);
        // The tolerance is half a pixel for rounding to whole pixels plus a little for float
        // error.
        EXPECT_NEAR(marker->get_position().y, 26.0f - p.y * scale - 2.5f, 0.501);
    }
    // The same hull again rebuilds nothing.
    const engine::ColorRect* first = panel.gun_markers.empty() ? nullptr : panel.gun_markers[0].get();
    scene.update(world, 0.016f);
    // Comparing addresses shows that the marker was kept rather than replaced by an equal one. A
    // hull without guns has nothing to compare.
    if (first) {
        EXPECT_EQ(scene.weapons()->gun_markers[0].get(), first);
    }
    scene.exit(host);
}

// Checks the static helpers without entering the scene. Special rows number from 1 although the
// index starts at 0, and kNoCount leaves the "count/max" part out of the text.
TEST_F(UndockedSceneTest, RowTextsAndRoundedCooldowns) {
    using S = vx::UndockedScene;
    EXPECT_EQ(S::special_row_text(0, "Cloak", 0, S::kNoCount, "READY"), " [1] Cloak READY");
    EXPECT_EQ(S::special_row_text(1, "Flare", 2, 3, fmt::format("{}s", S::whole_seconds_left(2.2f))),
              " [2] Flare 2/3 3s");
    EXPECT_EQ(S::missile_row_text("Hornet", 0, 4, "EMPTY"), "Hornet 0/4 EMPTY");
    EXPECT_EQ(S::missile_row_text("Hornet", 3, 4, "RDY"), "Hornet 3/4 RDY");
    struct Case {
        float cooldown;
        std::int64_t seconds;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Time left is rounded up, so 0.01 s still reads 1 and a row never shows 0 while it is
    // waiting. Negative values and NaN give 0, and positive infinity gives the largest integer;
    // converting such a float to an integer directly would be undefined.
    const Case cases[] = {{0.0f, 0}, {-2.5f, 0}, {0.01f, 1}, {2.0f, 2}, {2.2f, 3},
                          {std::nanf(""), 0}, {inf, std::numeric_limits<std::int64_t>::max()}, {-inf, 0}};
    for (const Case& c : cases) EXPECT_EQ(S::whole_seconds_left(c.cooldown), c.seconds) << c.cooldown;
}

// Six racks and ten specials on the local ship: the panel shows the first
// four and nine, each row with the text and colour of its state.
TEST_F(UndockedSceneTest, WeaponRowsShowTheShipsRacksAndSpecials) {
    ASSERT_FALSE(me().racks.empty());
    // Copied as a string because the racks it is read from are replaced a few lines below.
    const std::string missile = me().racks[0].missile_id;
    const std::string missile_name = world->registry.find_missile(missile)->name;
    const std::string special = *world->registry.special_ids().begin();
    const std::string special_name = world->registry.find_special(special)->name;
    // The last two numbers are the time since the last launch and the time needed, so 0.5 of 3.0
    // leaves 2.5 s. A count of zero outranks the timer: both empty racks read EMPTY, one with its
    // time full and one with it at zero.
    me().racks = {
        {missile, 3, 5.0f, 5.0f},  // loaded and ready
        {missile, 2, 0.5f, 3.0f},  // loaded, 2.5 s left
        {missile, 0, 5.0f, 5.0f},  // empty, whatever its timer says
        {missile, 0, 0.0f, 5.0f},
        {missile, 1, 5.0f, 5.0f},
        {missile, 1, 5.0f, 5.0f},
    };
    // Ten specials that have waited 9 of 9 seconds. Their count is 0, but with kNoCount as the
    // maximum that does not mean empty, so they still read READY.
    me().specials.assign(10, vx::SpecialSlot{special, vx::SpecialKind::Flare, 0, vx::UndockedScene::kNoCount, 9.0f,
                                             9.0f});
    me().specials[1] = vx::SpecialSlot{special, vx::SpecialKind::Flare, 2, 3, 0.8f, 3.0f};  // 2.2 s left
    scene.enter(host, world);
    scene.update(world, 0.016f);

    const auto& panel = *scene.weapons();
    // The racks above give no capacity, so it is taken from the snapshot. All racks hold the same
    // missile, so the first bank's value fits every row.
    const std::uint32_t capacity = world->local_weapons_snapshot()->missile_banks[0].max_quantity;
    const engine::Color green{0, 1, 0, 1}, yellow{1, 1, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1}, orange{1, 0.5f, 0, 1};
    struct Row {
        const engine::Handle<engine::Label>* label;
        std::string text;
        engine::Color colour;
    };
    const auto cap = std::to_string(capacity);
    const Row rows[] = {
        {&panel.missile_rows[0], missile_name + " 3/" + cap + " RDY", green},
        {&panel.missile_rows[1], missile_name + " 2/" + cap + " 3s", yellow},
        {&panel.missile_rows[2], missile_name + " 0/" + cap + " EMPTY", grey},
        {&panel.missile_rows[3], missile_name + " 0/" + cap + " EMPTY", grey},
        {&panel.special_rows[0], " [1] " + special_name + " READY", green},
        {&panel.special_rows[1], " [2] " + special_name + " 2/3 3s", orange},
        {&panel.special_rows[8], " [9] " + special_name + " READY", green},
    };
    for (const Row& row : rows) {
        engine::Label* label = row.label->get();
        ASSERT_NE(label, nullptr) << row.text;
        EXPECT_TRUE(label->is_visible()) << row.text;
        EXPECT_EQ(label->get_text(), row.text);
        EXPECT_EQ(label->get_theme_color("font_color"), row.colour) << row.text;
    }
    EXPECT_EQ(panel.missile_rows.size(), 4u);
    EXPECT_EQ(panel.special_rows.size(), 9u);

    // Fewer racks later: the rows past them are hidden again.
    me().racks.resize(1);
    me().specials.clear();
    scene.update(world, 0.016f);
    // The panel reference taken before the second update is still used here, so the update has to
    // work on the same panel and rows.
    EXPECT_TRUE(panel.missile_rows[0].get()->is_visible());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(panel.missile_rows[i].get()->is_visible()) << i;
    for (const auto& row : panel.special_rows) EXPECT_FALSE(row.get()->is_visible());
    scene.exit(host);
}

// Counts frames of 1/60 s until the phase changes: 3 s make 180 frames, give or take one for the
// rounding of the summed steps. The update that ends the wait must return Docked itself, with the
// respawning flag already cleared.
TEST_F(UndockedSceneTest, ADeathRespawnsAfterThreeSecondsAndDocksInTheSameFrame) {
    world->world.stations.emplace_back();
    scene.enter(host, world);
    me().structure = 0.0f;
    int frames = 0;
    vx::UiPhase code = vx::UiPhase::Stay;
    // The limit of 400 frames ends the loop if docking never happens, so the test fails instead of
    // hanging.
    while (code == vx::UiPhase::Stay && frames < 400) {
        code = scene.update(world, 1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(code, vx::UiPhase::Docked);
    EXPECT_NEAR(frames, 180, 1);
    EXPECT_FALSE(world->respawning);
    scene.exit(host);
}

// Zero is a valid station id, so being docked must not be judged by whether the id is non-zero.
// The check also has to work before enter has built a HUD.
TEST_F(UndockedSceneTest, DockedStationZeroCountsAsDocked) {
    world->docked_station_id = 0;
    EXPECT_EQ(scene.update(world, 0.016f), vx::UiPhase::Docked);
}

TEST_F(UndockedSceneTest, AnUnknownHullOrHostileFiguresNeverAbortTheFrame) {
    scene.enter(host, world);
    // The hull is changed after enter but before the first update, so no markers of the known hull
    // have been made. An unknown hull gives maxima of 0 and no markers.
    me().ship_def_id = "no_such_hull";
    me().shield = std::numeric_limits<float>::quiet_NaN();
    me().speed = std::numeric_limits<float>::infinity();
    me().lock = 12345u;  // names nothing
    EXPECT_EQ(scene.update(world, 0.016f), vx::UiPhase::Stay);
    auto* bar = hud_node<vx::VxStatusBar>("Undocked/TopUI/TopCenter/StatusBarList/StructureUI");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->get_max_value(), 0.0f);
    EXPECT_TRUE(scene.weapons()->gun_markers.empty());
    scene.exit(host);
}

// Update is called first with neither HUD nor ship, then with a HUD but still no ship. Both must
// return Stay.
TEST_F(UndockedSceneTest, UpdateWithoutEnterOrShipIsSafe) {
    world->remove_ship(kMe);
    EXPECT_EQ(scene.update(world, 0.016f), vx::UiPhase::Stay);
    scene.enter(host, world);
    EXPECT_EQ(scene.update(world, 0.016f), vx::UiPhase::Stay);
    scene.exit(host);
}

TEST_F(UndockedSceneTest, LatencyIsTheMeanRoundTripInSeconds) {
    auto* clock = add_autoload<vx::VxClockSync>("ClockSync");
    // The samples subtract up to 250 from an unsigned time, which would wrap if the clock still
    // stood below that, so some frames run first.
    for (int i = 0; i < 60; ++i) frame();
    const std::uint64_t now = engine::Time::get_singleton()->get_ticks_msec();
    clock->record_sample(now - 250, now);
    clock->record_sample(now - 150, now);
    // Round trips of 250 and 150 ms average 200 ms, which the bar takes as 0.2 s. Checking the
    // mean first separates a fault in the clock from one in the display.
    ASSERT_DOUBLE_EQ(clock->mean_round_trip_ms(), 200.0);
    scene.enter(host, world);
    scene.update(world, 0.016f);
    auto* bar = hud_node<vx::VxInfoBar>("Undocked/BottomUI/InfoBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->get_latency(), 0.2f);
    scene.exit(host);
}

// A stand-in for the status bars and the target panel that writes down
// every by-name call with the types its arguments arrived as.
class CallRecorder : public engine::Node {
    VX_CLASS(CallRecorder, engine::Node)

public:
    using V = const engine::Variant&;
    // The parameters stay Variants so that the type sent by the caller survives. Typed parameters
    // could have the value converted on the way, and the recorded signature would no longer show
    // what was passed.
    void set_values(V current, V max, V na) { note("set_values", {current, max, na}); }
    void set_info(V name, V location, V cur_location, V bounty, V hostile, V shields, V structure) {
        note("set_info", {name, location, cur_location, bounty, hostile, shields, structure});
    }
    void clear_info() { note("clear_info", {}); }

    // Calls and arguments grow together, so entry i of one belongs to entry i of the other.
    std::vector<std::string> calls;
    std::vector<std::vector<engine::Variant>> arguments;

    // Binding makes the methods callable by name. The names must match those the phase uses for
    // the real bars and target panel.
    static void _bind_methods(engine::ClassBuilder<CallRecorder>& c) {
        c.method("set_values", &CallRecorder::set_values, {"current", "max", "na"});
        c.method("set_info", &CallRecorder::set_info,
                 {"name", "location", "cur_location", "bounty", "hostile", "shields", "structure"});
        c.method("clear_info", &CallRecorder::clear_info);
    }

private:
    // Builds a signature such as "set_values(float,float,bool)", with a comma before each argument
    // but the first; without arguments it is "clear_info()". The type names are read before the
    // arguments are moved away.
    void note(const char* method, std::vector<engine::Variant> args) {
        std::string call = std::string(method) + "(";
        for (std::size_t i = 0; i < args.size(); ++i) call += std::string(i ? "," : "") + args[i].type_name();
        calls.push_back(call + ")");
        arguments.push_back(std::move(args));
    }
};

// The flight phase with the four bars and the target panel of the in-game
// screen replaced by recorders, through the cached scene the phase loads.
class UndockedCallsTest : public UndockedSceneTest {
protected:
    void SetUp() override {
        UndockedSceneTest::SetUp();
        // Class registration outlasts a test while SetUp runs for each one, so the class is
        // registered only if it is not there yet.
        if (!engine::ClassDB::class_exists("CallRecorder")) engine::ClassDB::register_class<CallRecorder>();
        hud_scene = engine::ResourceLoader::load("res://scenes/ui/game_ui.tscn").cast<engine::PackedScene>();
        ASSERT_TRUE(hud_scene.is_valid());
        original = hud_scene->get_state();
        // Edits a copy, because the original state is shared and is needed unchanged in TearDown.
        auto state = std::make_shared<engine::SceneState>(*original);
        const engine::NodePath bars("Undocked/TopUI/TopCenter/StatusBarList");
        const engine::NodePath bottom("Undocked/BottomUI");
        for (engine::SceneNodeData& node : state->nodes) {
            // Every child of the bar list is replaced, but below the bottom bar only TargetInfo
            // is, so its siblings stay real.
            if (node.parent == bars || (node.parent == bottom && node.name == engine::StringName("TargetInfo"))) {
                node.type = "CallRecorder";
                // The link to a sub-scene and the stored properties belong to the replaced type.
                // Both are cleared so that the node is made as a plain recorder.
                node.instance = {};
                node.properties.clear();
            }
        }
        hud_scene->set_state(state);
    }
    // Puts the original state back, or later tests in this process would load the HUD with
    // recorders. The check covers a SetUp that stopped at its assertion.
    void TearDown() override {
        if (hud_scene.is_valid()) hud_scene->set_state(original);
        UndockedSceneTest::TearDown();
    }
    CallRecorder* recorder(const std::string& path) { return hud_node<CallRecorder>(path.c_str()); }

    engine::Ref<engine::PackedScene> hud_scene;
    std::shared_ptr<const engine::SceneState> original;
};

TEST_F(UndockedCallsTest, BarsAndTargetAreCalledByNameWithExactTypes) {
    constexpr std::int64_t kRaider = 100003;
    world->add_ship(kRaider, "RAIDER", 110.0f, 220.0f, 2, "human_hornet", 0.0f);
    me().lock = static_cast<std::uint32_t>(kRaider);
    me().shield = 12.5f;
    scene.enter(host, world);
    scene.update(world, 0.016f);

    for (const char* bar : {"ShieldUI", "EnergyUI", "StructureUI", "VelocityUI"}) {
        CallRecorder* r = recorder(std::string("Undocked/TopUI/TopCenter/StatusBarList/") + bar);
        ASSERT_NE(r, nullptr) << bar;
        EXPECT_THAT(r->calls, ElementsAre("set_values(float,float,bool)")) << bar;
        EXPECT_EQ(r->arguments[0][2], engine::Variant(false)) << bar;
    }
    // 12.5 is exact in both float and double, so the widened value compares equal.
    EXPECT_EQ(recorder("Undocked/TopUI/TopCenter/StatusBarList/ShieldUI")->arguments[0][0], engine::Variant(12.5));

    CallRecorder* target = recorder("Undocked/BottomUI/TargetInfo");
    ASSERT_NE(target, nullptr);
    EXPECT_THAT(target->calls, ElementsAre("set_info(String,Vector2,Vector2,int,bool,float,float)"));
    // This reference points into a growing vector, so it must not be used after the next update
    // records another call.
    const auto& args = target->arguments[0];
    EXPECT_EQ(args[0], engine::Variant(engine::String("RAIDER")));
    EXPECT_EQ(args[1], engine::Variant(engine::Vector2(110.0f, 220.0f)));
    EXPECT_EQ(args[2], engine::Variant(engine::Vector2(10.0f, 20.0f)));
    // The raider has a ship but no player entry, so its bounty is sent as integer 0.
    EXPECT_EQ(args[3], engine::Variant(std::int64_t{0}));

    // A lock on an id that names nothing, then no ship at all: cleared each frame.
    me().lock = 424242u;
    scene.update(world, 0.016f);
    world->remove_ship(kMe);
    scene.update(world, 0.016f);
    scene.update(world, 0.016f);
    // One clear comes from the lock that names nothing and two from the frames without a ship.
    EXPECT_THAT(target->calls, ElementsAre("set_info(String,Vector2,Vector2,int,bool,float,float)", "clear_info()",
                                           "clear_info()", "clear_info()"));
    // Without a ship the bars keep their last values: no further calls.
    EXPECT_EQ(recorder("Undocked/TopUI/TopCenter/StatusBarList/EnergyUI")->calls.size(), 2u);
    EXPECT_TRUE(out->errors().empty()) << testing::PrintToString(out->errors());
    scene.exit(host);
}

}  // namespace
}  // namespace uitest
