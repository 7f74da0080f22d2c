// The scenario runner in-process: a started tree with the real autoload
// classes, the configuration written to a temporary file, the result and
// progress lines read from the captured output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/json.hpp"
#include "engine/os/os.hpp"
#include "engine/scene/node_2d.hpp"
#include "extension/e2e/e2e_scenario.hpp"
#include "extension/net/auth_bridge.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/net/network_socket.hpp"
#include "extension/world/world.hpp"
#include "support/world/world_fixture.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// The name of the environment variable that holds the path of the configuration file. It belongs
// to the whole process, so the fixture clears it both before and after a test.
constexpr const char* kEnv = "VX_E2E_CONFIG";
constexpr std::int64_t kLocal = 100001;
// Goes into every configuration that config_with builds, so a test can search the whole output for
// it and show that the password was not printed.
constexpr const char* kSecret = "s3cret-pw";

// Tests call write_config, then add_autoloads, then start_runner, because the runner reads the
// variable and looks up the autoloads while it is being added to the tree. The tree and the
// captured output (`tree`, `out`) come from WorldTest.
class RunnerTest : public worldtest::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        mount_game();
        // The folder name joins the run's random seed and the test's name, so two tests of one run
        // do not share a folder. Both parts can repeat in a later run, which is why leftovers are
        // removed before the folder is created.
        dir = std::filesystem::temp_directory_path() /
              ("vx_runner_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // A value inherited from the shell would otherwise reach a test that expects the variable
        // to be unset.
        engine::OS::get_singleton()->unset_environment(kEnv);
    }
    void TearDown() override {
        engine::OS::get_singleton()->unset_environment(kEnv);
        WorldTest::TearDown();
        std::filesystem::remove_all(dir);
    }

    // Must run before start_runner: a missing autoload, or one of the wrong class, fails the
    // set-up. Only the world is kept, because the tests change it later.
    void add_autoloads() {
        world = add_autoload<vx::VxWorld>("World");
        add_autoload<vx::VxNetworkSocket>("NetworkSocket");
        add_autoload<vx::VxAuthBridge>("AuthBridge");
        add_autoload<vx::VxGameBridge>("GameBridge");
    }
    // Writes the text as the configuration file and points the variable at it.
    std::string write_config(const std::string& text) {
        // Binary mode keeps the bytes as given, which the invalid UTF-8 case needs. The stream is
        // a temporary that closes at the end of its statement, so the file is complete before a
        // runner can read it. The path is returned for the expected lines that quote it.
        const std::string path = (dir / "config.json").string();
        std::ofstream(path, std::ios::binary) << text;
        engine::OS::get_singleton()->set_environment(kEnv, path);
        return path;
    }
    // A configuration whose servers cannot answer (nothing listens there).
    std::string config_with(const std::string& fields) {
        // `fields` is pasted in as raw JSON members, so the caller writes the quotes and commas
        // within it; an empty text adds no trailing comma. For example, "scenario_id": "smoke"
        // yields an object with auth_port 1, game_port 3, the password and then the scenario id.
        return "{\"auth_port\": 1, \"game_port\": 3, \"password\": \"" + std::string(kSecret) + "\"" +
               (fields.empty() ? "" : ", " + fields) + "}";
    }
    // The tree is already started, so the runner's set-up has finished when add_child returns and
    // its result line can be checked without running a frame. The pointer is good only as long as
    // the runner stays alive in its tree.
    vx::VxE2EScenario* start_runner() {
        runner = engine::make_object<vx::VxE2EScenario>();
        root()->add_child(runner);
        return runner;
    }
    // Only lines that begin with the prefix count: rfind with position 0 tests the start alone. A
    // TEST_ text inside another line, such as an escaped test id, is not taken for a result.
    std::vector<std::string> result_lines() const {
        std::vector<std::string> lines;
        for (const std::string& line : out->prints()) {
            if (line.rfind("TEST_", 0) == 0) lines.push_back(line);
        }
        return lines;
    }
    std::vector<std::string> progress_lines() const {
        std::vector<std::string> lines;
        for (const std::string& line : out->prints()) {
            if (line.rfind("[e2e]", 0) == 0) lines.push_back(line);
        }
        return lines;
    }
    // Looks at the records of every level, not just the prints, so a secret inside a warning or an
    // error is found as well.
    bool output_mentions(const std::string& text) const {
        for (const auto& record : out->records()) {
            if (record.message.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Lets the smoke scenario pass: the local player flies in the zone.
    void local_player_in_zone() {
        // The id is set before the ship is spawned, so the world already knows which player is the
        // local one when the ship appears.
        world->set_local_player(kLocal);
        world->spawn_ship(kLocal, "PILOT", 1, "human_scout", vx::ShipKind::Local, 0.0f, 0.0f, 0.0f, std::nullopt,
                          std::nullopt);
    }

    std::filesystem::path dir;
    vx::VxWorld* world = nullptr;
    vx::VxE2EScenario* runner = nullptr;
};

// ---- set-up failures -------------------------------------------------------

struct SetupCase {
    const char* name;
    // The file's text; nullptr leaves the variable unset.
    const char* config;
    // The expected result line; "{path}" stands for the configuration path.
    std::string expected;
};

// The middle field of the expected line shows how far set-up came: it is empty when no
// configuration object could be read, and "unknown" when one was read but has no usable test_id.
TEST_F(RunnerTest, EverySetupFailurePrintsOneLineAndCreatesNoController) {
    // 600 nested arrays, all closed: the text is well-formed JSON, so the depth alone makes it
    // fail. The case table keeps only a pointer to these characters, so this string has to outlive
    // the table.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    const std::vector<SetupCase> cases = {
        {"empty file", "", "TEST_FAIL::unable to read config at {path}"},
        {"not json", "test_id = smoke", "TEST_FAIL::unable to read config at {path}"},
        {"top-level array", "[{\"scenario_id\": \"smoke\"}]", "TEST_FAIL::unable to read config at {path}"},
        {"a string", "\"smoke\"", "TEST_FAIL::unable to read config at {path}"},
        {"nested too deep", deep.c_str(), "TEST_FAIL::unable to read config at {path}"},
        {"invalid utf-8", "{\"test_id\": \"a\xff\xfe\", \"scenario_id\": \"smoke\"}",
         "TEST_FAIL::unable to read config at {path}"},
        {"no scenario id", "{\"test_id\": \"T1\"}", "TEST_FAIL:T1:scenario_id missing from config"},
        {"empty scenario id", "{\"scenario_id\": \"\"}", "TEST_FAIL:unknown:scenario_id missing from config"},
        {"scenario id a number", "{\"test_id\": \"T2\", \"scenario_id\": 5}",
         "TEST_FAIL:T2:scenario_id missing from config"},
        {"trailing blank", "{\"test_id\": \"T3\", \"scenario_id\": \"smoke \"}",
         "TEST_FAIL:T3:unknown scenario_id: smoke "},
        {"other case", "{\"test_id\": \"T4\", \"scenario_id\": \"SMOKE\"}", "TEST_FAIL:T4:unknown scenario_id: SMOKE"},
        {"test id a number", "{\"test_id\": 5, \"scenario_id\": \"nope\"}",
         "TEST_FAIL:unknown:unknown scenario_id: nope"},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's output, since the result lines are compared as a complete
        // list.
        out->clear();
        const std::string path = write_config(c.config);
        add_autoloads();
        start_runner();
        std::string expected = c.expected;
        // The path is known only at run time. 6 is the length of the placeholder; an expected line
        // without it stays as written.
        if (const auto at = expected.find("{path}"); at != std::string::npos) expected.replace(at, 6, path);
        EXPECT_THAT(result_lines(), ElementsAre(expected));
        EXPECT_EQ(runner->exit_code(), 1);
        EXPECT_TRUE(runner->settled());
        // A failed set-up must stop before the controller is created, otherwise a client would
        // start connecting for a run that is already over.
        EXPECT_EQ(runner->get_child_count(), 0);
        EXPECT_FALSE(output_mentions(kSecret));
        // Settled: every frame asks the tree to quit with 1, and no further line.
        EXPECT_TRUE(runner->step(1.0f));
        EXPECT_THAT(result_lines(), ElementsAre(expected));
        // The runner is detached before it is freed, so the tree keeps no pointer to it. The new
        // tree then lets the next case add autoloads under the same names.
        root()->remove_child(runner);
        runner->free();
        tree = std::make_unique<engine::SceneTree>();
        tree->initialize();
    }
}

// No autoloads are added here, yet the lines speak of the variable and the file: the configuration
// is checked before the autoloads are looked up.
TEST_F(RunnerTest, VariableUnsetEmptyOrPathUnreadable) {
    const std::string missing = (dir / "absent.json").string();
    const std::string folder = dir.string();
    struct Case {
        const char* name;
        std::optional<std::string> value;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"unset", std::nullopt, "TEST_FAIL::VX_E2E_CONFIG env var not set"},
        {"empty", std::string(), "TEST_FAIL::VX_E2E_CONFIG env var not set"},
        {"missing file", missing, "TEST_FAIL::unable to read config at " + missing},
        {"a folder", folder, "TEST_FAIL::unable to read config at " + folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out->clear();
        // The optional keeps "not set" apart from "set to an empty text"; the two must end in the
        // same line.
        if (c.value) {
            engine::OS::get_singleton()->set_environment(kEnv, *c.value);
        } else {
            engine::OS::get_singleton()->unset_environment(kEnv);
        }
        start_runner();
        EXPECT_THAT(result_lines(), ElementsAre(c.expected));
        EXPECT_EQ(runner->exit_code(), 1);
        // Without a configuration the test id stays empty; "unknown" is used only once an object
        // has been read.
        EXPECT_EQ(runner->test_id(), "");
        root()->remove_child(runner);
        runner->free();
    }
}

TEST_F(RunnerTest, AutoloadMissingOrOfAnotherClassCountsAsMissing) {
    write_config(config_with("\"test_id\": \"A\", \"scenario_id\": \"smoke\""));
    world = add_autoload<vx::VxWorld>("World");
    add_autoload<vx::VxNetworkSocket>("NetworkSocket");
    add_autoload<vx::VxAuthBridge>("AuthBridge");
    add_autoload<engine::Node2D>("GameBridge");  // the right name, the wrong class
    start_runner();
    // The line carries the id "A", so the configuration had been read by the time the autoloads
    // were checked.
    EXPECT_THAT(result_lines(), ElementsAre("TEST_FAIL:A:one or more autoloads missing"));
    EXPECT_EQ(runner->get_child_count(), 0);
}

// ---- configuration values --------------------------------------------------

TEST(RunnerConfigValues, ReadersTakeOnlyTheirTypes) {
    const engine::Variant parsed = engine::JSON::parse_string(
        R"({"int": 7, "float": 7.9, "negative": -7.9, "big": 1e30, "small": -1e30, "text": "7", "flag": true,
            "none": null, "list": [1], "object": {"a": 1}, "name": "pilot"})");
    const auto* config = parsed.get_if<engine::Dictionary>();
    ASSERT_NE(config, nullptr);
    struct IntCase {
        const char* key;
        std::int64_t expected;
    };
    // Numbers are cut towards zero (7.9 gives 7, -7.9 gives -7) and clamped to the 64-bit range
    // when too large. Anything that is not a number, including the text "7" and the flag, gives
    // the default of 200.
    const std::vector<IntCase> ints = {
        {"int", 7},      {"float", 7},  {"negative", -7},   {"big", std::numeric_limits<std::int64_t>::max()},
        {"small", std::numeric_limits<std::int64_t>::min()}, {"text", 200}, {"flag", 200}, {"none", 200},
        {"list", 200},   {"object", 200}, {"absent", 200},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(vx::config_get_i64(*config, c.key, 200), c.expected);
    }
    engine::Dictionary nan_config;
    // JSON has no way to write NaN, so this dictionary is built by hand. NaN counts as a number
    // and gives 0, not the default.
    nan_config.set(engine::Variant("nan"), engine::Variant(std::nan("")));
    EXPECT_EQ(vx::config_get_i64(nan_config, "nan", 200), 0);

    EXPECT_EQ(vx::config_get_string(*config, "name", "d"), "pilot");
    EXPECT_EQ(vx::config_get_string(*config, "text", "d"), "7");
    // The string reader converts nothing: a number or a flag gives the default, while "7" above is
    // returned because it is already a string.
    for (const char* key : {"int", "float", "flag", "none", "list", "object", "absent"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(vx::config_get_string(*config, key, "d"), "d");
    }
}

// Follows the configured values to both places they end up: the runner's own getters and the
// controller's properties. The fractional zone id 7.9 must arrive as 7 in both, and the unknown
// key must not make the set-up fail.
TEST_F(RunnerTest, ConfiguredValuesReachTheControllerBeforeItIsReady) {
    write_config(config_with(R"("test_id": "cfg", "scenario_id": "smoke", "role": "observer",
        "actor_username": "Ace", "zone_id": 7.9, "username": "pilot", "test_ship_def": "human_scout",
        "unknown_key": [1, 2, 3])"));
    add_autoloads();
    start_runner();
    // No result line after start_runner means that set-up succeeded and the run is still open.
    EXPECT_THAT(result_lines(), IsEmpty());
    EXPECT_EQ(runner->test_id(), "cfg");
    EXPECT_EQ(runner->role(), "observer");
    EXPECT_EQ(runner->actor_username(), "Ace");
    EXPECT_EQ(runner->zone_id(), 7);
    ASSERT_EQ(runner->get_child_count(), 1);
    engine::Node* controller = runner->get_child(0);
    EXPECT_EQ(controller->get_class().str(), "VxUiController");
    EXPECT_EQ(controller->get_instance_id(), runner->ui_controller_id());
    EXPECT_EQ(controller->get("test_mode"), engine::Variant(true));
    EXPECT_EQ(controller->get("auth_port"), engine::Variant(std::int64_t{1}));
    EXPECT_EQ(controller->get("game_port"), engine::Variant(std::int64_t{3}));
    EXPECT_EQ(controller->get("zone_id"), engine::Variant(std::int64_t{7}));
    EXPECT_EQ(controller->get("test_username"), engine::Variant("pilot"));
    EXPECT_EQ(controller->get("test_ship_def"), engine::Variant("human_scout"));
    // Test mode was on when the controller became ready: it went straight to
    // the connecting phase instead of the main menu.
    EXPECT_TRUE(out->contains(engine::OutputLevel::Print, "[UI] Entered connecting phase"));
    EXPECT_FALSE(output_mentions(kSecret));
}

TEST_F(RunnerTest, WrongTypedKeysFallBackToTheirDefaults) {
    // Written out in full instead of through config_with, which would add ports of its own. The
    // flag for auth_port falls back to the default, while 1e30 is a number and is therefore
    // clamped.
    write_config(R"({"test_id": 5, "scenario_id": "smoke", "role": 1, "zone_id": "7", "auth_port": true,
        "game_port": 1e30})");
    add_autoloads();
    start_runner();
    EXPECT_EQ(runner->test_id(), "unknown");
    EXPECT_EQ(runner->role(), "actor");
    EXPECT_EQ(runner->zone_id(), 200);
    ASSERT_EQ(runner->get_child_count(), 1);
    EXPECT_EQ(runner->get_child(0)->get("auth_port"), engine::Variant(std::int64_t{2125}));
    EXPECT_EQ(runner->get_child(0)->get("game_port"),
              engine::Variant(std::numeric_limits<std::int64_t>::max()));
}

// ---- stepping --------------------------------------------------------------

TEST_F(RunnerTest, ProgressLinesOnWholeTensAtMostOnePerStep) {
    struct Case {
        const char* name;
        std::vector<float> steps;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"tens", {5.0f, 5.0f, 4.0f, 6.5f}, {"[e2e] scenario=smoke role=actor t=10.0", "[e2e] scenario=smoke role=actor t=20.5"}},
        {"one long step", {25.0f}, {"[e2e] scenario=smoke role=actor t=25.0"}},
        {"below ten", {9.0f, 0.5f}, {}},
        {"nan", {std::nanf("")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_config(config_with("\"scenario_id\": \"smoke\""));
        add_autoloads();
        start_runner();
        out->clear();
        for (const float dt : c.steps) EXPECT_FALSE(runner->step(dt));
        EXPECT_EQ(progress_lines(), c.expected);
        EXPECT_THAT(result_lines(), IsEmpty());
        // While the run is open the code is already 1, so a run that is cut short does not count
        // as passed.
        EXPECT_EQ(runner->exit_code(), 1);
        // The tree is replaced with the runner still in it, so `runner` must not be used again
        // before the next start_runner.
        tree = std::make_unique<engine::SceneTree>();
        tree->initialize();
    }
}

// A time step that is not a finite amount forward counts as none, with a
// warning, so the elapsed time stays usable and the run limit still ends
// the run.
TEST_F(RunnerTest, BadTimeStepCountsAsZeroWithOneWarningAndTheLimitStillFires) {
    // Without the check, NaN would make every later comparison with the limit false, infinity
    // would pass the limit at once, and negative steps would turn the clock back.
    const float bad[] = {std::nanf(""), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), -1.0f};
    write_config(config_with("\"test_id\": \"dt\", \"scenario_id\": \"smoke\""));
    add_autoloads();
    start_runner();
    // Starting from one second rather than zero shows that a bad step neither resets the clock nor
    // moves it back.
    EXPECT_FALSE(runner->step(1.0f));
    for (const float dt : bad) {
        SCOPED_TRACE(dt);
        out->clear();
        EXPECT_FALSE(runner->step(dt));
        EXPECT_EQ(runner->elapsed(), 1.0f);
        EXPECT_EQ(out->warnings().size(), 1u);
        EXPECT_THAT(progress_lines(), IsEmpty());
    }
    // 1 + 40 = 41 is still below the 45 s limit; 5 more makes 46 and ends the run.
    EXPECT_FALSE(runner->step(40.0f));
    EXPECT_TRUE(runner->step(5.0f));
    EXPECT_THAT(result_lines(), ElementsAre("TEST_FAIL:dt:login did not complete within 45.0s"));
}

TEST_F(RunnerTest, PassOnTheFirstStepPrintsOnlyThePassLine) {
    write_config(config_with("\"test_id\": \"p1\", \"scenario_id\": \"smoke\""));
    add_autoloads();
    start_runner();
    local_player_in_zone();
    out->clear();
    EXPECT_EQ(runner->exit_code(), 1);
    EXPECT_TRUE(runner->step(0.016f));
    EXPECT_EQ(runner->exit_code(), 0);
    // Compares all prints, not just the result lines, so any extra line on the passing step would
    // fail the test.
    EXPECT_THAT(out->prints(), ElementsAre("TEST_PASS:p1"));
}

TEST_F(RunnerTest, SettledRunFreezesAndQuitsWithItsCodeEveryFrame) {
    write_config(config_with("\"test_id\": \"late\", \"scenario_id\": \"smoke\""));
    add_autoloads();
    start_runner();
    out->clear();
    // 40 s stays under the limit and prints the one progress line; the next step reaches 46 s,
    // which fails the run without entering a new ten.
    EXPECT_FALSE(runner->step(40.0f));
    EXPECT_TRUE(runner->step(6.0f));  // past the smoke scenario's 45 s limit
    EXPECT_THAT(result_lines(), ElementsAre("TEST_FAIL:late:login did not complete within 45.0s"));
    EXPECT_EQ(runner->exit_code(), 1);
    const float frozen = runner->elapsed();
    EXPECT_FLOAT_EQ(frozen, 46.0f);
    local_player_in_zone();  // a pass after settling changes nothing
    // 30 s more would enter new tens and find the pilot in the zone, so an unchanged clock, code
    // and output show that a settled runner does no further work.
    EXPECT_TRUE(runner->step(30.0f));
    EXPECT_EQ(runner->elapsed(), frozen);
    EXPECT_EQ(runner->exit_code(), 1);
    EXPECT_THAT(result_lines(), ElementsAre("TEST_FAIL:late:login did not complete within 45.0s"));
    EXPECT_EQ(progress_lines().size(), 1u);  // t=40.0 only
    // The frame callback asks the tree to quit with the run's code.
    EXPECT_TRUE(frame());
    EXPECT_TRUE(tree->is_quit_requested());
}

// All autoloads exist during set-up, and one is freed only afterwards. The runner therefore has to
// look again on each step: a pointer kept from set-up would now dangle.
TEST_F(RunnerTest, AutoloadFreedAfterSetupFailsAtStepTime) {
    write_config(config_with("\"test_id\": \"gone\", \"scenario_id\": \"smoke\""));
    add_autoloads();
    start_runner();
    engine::Node* bridge = root()->get_node_or_null(engine::NodePath("AuthBridge"));
    ASSERT_NE(bridge, nullptr);
    root()->remove_child(bridge);
    bridge->free();
    out->clear();
    // The step that notices the loss also settles the run, hence true at once.
    EXPECT_TRUE(runner->step(0.1f));
    EXPECT_THAT(result_lines(), ElementsAre("TEST_FAIL:gone:autoloads unavailable at step time"));
}

// ---- line escaping ---------------------------------------------------------

TEST(RunnerLineText, ControlCharactersCannotSplitOrForgeALine) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"laser\nTEST_PASS:x", "laser\\nTEST_PASS:x"},
        {"a\rb", "a\\rb"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x01\x1b[31m\x1f", "\\x01\\x1B[31m\\x1F"},
        {"del\x7f", "del\\x7F"},
        {"torp1\t4", "torp1\t4"},
        {"mass_driver → ✓ [b]", "mass_driver → ✓ [b]"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(vx::escape_line_text(c.text), c.expected);
    }
}

TEST_F(RunnerTest, ResultAndProgressLinesAreEscaped) {
    // The doubled backslashes leave JSON escapes in the file, which the parser turns into a real
    // line feed and a real carriage return. The runner thus holds raw control characters and must
    // escape them when it prints.
    write_config(config_with("\"test_id\": \"id\\nTEST_PASS:id\", \"scenario_id\": \"smoke\", \"role\": \"a\\rb\""));
    add_autoloads();
    start_runner();
    out->clear();
    EXPECT_FALSE(runner->step(10.0f));
    // Reaches 50 s, which is both a new ten and past the limit: the progress line comes first,
    // then the result line.
    EXPECT_TRUE(runner->step(40.0f));
    EXPECT_THAT(out->prints(), ElementsAre("[e2e] scenario=smoke role=a\\rb t=10.0",
                                           "[e2e] scenario=smoke role=a\\rb t=50.0",
                                           "TEST_FAIL:id\\nTEST_PASS:id:login did not complete within 45.0s"));
    for (const std::string& line : out->prints()) EXPECT_THAT(line, Not(HasSubstr("\n")));
}

}  // namespace
