// The game project file: the shipped project and the handling of bad lines.

#include "engine/project/project_config.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/output/output_capture.hpp"

namespace enginetest {
namespace {

using engine::InputBinding;
using engine::KeyBinding;
using engine::MouseButtonBinding;
using engine::ProjectConfig;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Checks how project text becomes a ProjectConfig, and how key names become input bindings.
// parse_project_config works on text and adds its warnings to the caller's list, each with a file
// name and line number. load_project_config takes a project folder, sends its messages to the
// engine output and gives no value when the file is missing. The helpers here flatten autoloads to
// "name=class" strings and look up actions by name, which keeps the expectations short.
std::vector<std::string> autoload_names(const ProjectConfig& config) {
    std::vector<std::string> out;
    for (const auto& a : config.autoloads) out.push_back(a.name + "=" + a.class_name);
    return out;
}

// Searches in list order and gives null when no action has the name. The pointer refers into
// config, so it is valid only while config lives and its action list is unchanged.
const engine::ProjectInputAction* find_action(const ProjectConfig& config,
                                              const std::string& name) {
    for (const auto& action : config.input_actions) {
        if (action.name == name) return &action;
    }
    return nullptr;
}

TEST(ProjectConfigTest, TheGameProjectLoadsCleanly) {
    // CTest names the source tree; run by hand, this file's place gives it.
    const char* from_env = std::getenv("VX_SOURCE_DIR");
    // Four parent steps lead from the file to the source root: main, engine, tests, then the root
    // itself.
    const std::string source = from_env ? std::string(from_env)
                                        : std::filesystem::path(__FILE__)
                                              .parent_path()
                                              .parent_path()
                                              .parent_path()
                                              .parent_path()
                                              .string();
    engine::OutputCapture out;
    const auto config = engine::load_project_config(source + "/game");
    ASSERT_TRUE(config.has_value());
    // No warnings means that the parser accepted every line of the shipped project file.
    EXPECT_THAT(out->warnings(), IsEmpty());
    // ElementsAre compares the order too, so moving an autoload in the project file fails this
    // test.
    EXPECT_THAT(
        autoload_names(*config),
        ElementsAre("World=VxWorld", "NetworkSocket=VxNetworkSocket", "AuthBridge=VxAuthBridge",
                    "GameBridge=VxGameBridge", "ClockSync=VxClockSync", "SectorMap=VxSectorMap"));
    EXPECT_EQ(config->main_scene, "res://scenes/main.tscn");
    EXPECT_EQ(config->physics_ticks_per_second, 60);
    // Every action the game reads by name has at least one default key.
    for (const char* name :
         {"steer_left", "steer_right", "accelerate", "deaccelerate", "afterburners", "fire_gun",
          "fire_missile", "next_target", "previous_target", "dock", "debug_server_pos", "open_map",
          "ui_chat_focus"}) {
        const auto* action = find_action(*config, name);
        // Stops the test here when an action is missing, because the next line goes through the
        // pointer.
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->bindings.empty()) << name;
    }
}

TEST(ProjectConfigTest, EverySectionAndBindingForm) {
    std::vector<std::string> warnings;
    // The text mixes both comment signs, quoted and bare values, spaces around a value, a \r\n
    // ending, a comma list and an empty value. None of these may cause a warning.
    const ProjectConfig config = engine::parse_project_config(
        "; comment\n"
        "# another\n"
        "[application]\n"
        "name = \"Test Game\"\n"
        "main_scene = Main\n"
        "[autoload]\n"
        "  First = ClassA  \n"
        "Second=ClassB\r\n"
        "[input]\n"
        "fire = Space, MouseLeft\n"
        "save = ctrl+s\n"
        "empty =\n"
        "[physics]\n"
        "ticks_per_second = 30\n"
        "[display]\n"
        "width = 800\n"
        "height = 600\n",
        warnings);
    EXPECT_THAT(warnings, IsEmpty());
    EXPECT_EQ(config.name, "Test Game");
    EXPECT_EQ(config.main_scene, "Main");
    EXPECT_THAT(autoload_names(config), ElementsAre("First=ClassA", "Second=ClassB"));
    // "empty =" still creates an action, one without bindings, so three are expected.
    ASSERT_EQ(config.input_actions.size(), 3u);
    // Bindings keep the order in which they are written, and one action can mix keys and mouse
    // buttons.
    EXPECT_THAT(config.input_actions[0].bindings,
                ElementsAre(InputBinding(KeyBinding{engine::KEY_SPACE, {}}),
                            InputBinding(MouseButtonBinding{engine::MOUSE_BUTTON_LEFT, {}})));
    // The modifier and the key are written in lower case here and are still recognised.
    EXPECT_THAT(config.input_actions[1].bindings,
                ElementsAre(InputBinding(KeyBinding{engine::KEY_S, {.ctrl = true}})));
    EXPECT_THAT(config.input_actions[2].bindings, IsEmpty());
    EXPECT_EQ(config.physics_ticks_per_second, 30);
    EXPECT_EQ(config.window_size, engine::Vector2(800.0f, 600.0f));
}

TEST(ProjectConfigTest, BadLinesAreSkippedWithAWarningAndTheRestCounts) {
    struct Case {
        const char* line;
        const char* warning;
    };
    // Most cases open their own section, and the expected text is a fragment of the first warning.
    // "60fps" must be refused as a whole and not read as 60. In the duplicate case the second
    // World is the line at fault.
    const Case cases[] = {
        {"[application]\nstray = 1", "unknown key \"stray\" in [application]"},
        {"[autoload]\nWorld", "expected \"key = value\""},
        {"[autoload]\n= VxWorld", "missing key"},
        {"[autoload]\nWo/rld = VxWorld", "not a valid node name"},
        {"[autoload]\nWorld = 3D World", "needs a class name"},
        {"[autoload]\nWorld = VxWorld\nWorld = VxOther", "listed twice"},
        {"[input]\nfire = Space, Hyper+Q, Nonsense", "unknown key or button \"Hyper+Q\""},
        {"[input]\nbad name = A", "not valid"},
        {"[physics]\nticks_per_second = 0", "from 1 to 1000"},
        {"[physics]\nticks_per_second = 60fps", "from 1 to 1000"},
        {"[physics]\nrate = 60", "unknown key \"rate\""},
        {"[display]\nwidth = -5", "from 1 to 16384"},
        {"[graphics]\nvsync = on", "unknown section [graphics]"},
        {"[application\nname = x", "closing \"]\""},
        {"[application]\nmain_scene = main.tscn", "neither a class name nor a res:// scene"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        // The bad lines sit between a good key and a good section, so the checks can show that
        // neither what came before nor what follows is lost.
        const std::string text =
            std::string("[application]\nname = Kept\n") + c.line + "\n[autoload]\nLast = VxLast\n";
        const ProjectConfig config = engine::parse_project_config(text, warnings, "test.cfg");
        // More than one warning is allowed: "Hyper+Q, Nonsense" holds two unknown names, and only
        // the first is checked.
        ASSERT_FALSE(warnings.empty()) << c.line;
        EXPECT_THAT(warnings[0], HasSubstr(c.warning)) << c.line;
        EXPECT_THAT(warnings[0], ::testing::StartsWith("test.cfg:")) << c.line;
        // In the case with the unclosed header, "name = x" comes right after it and must not
        // replace Kept in the earlier section.
        EXPECT_EQ(config.name, "Kept") << c.line;
        // 60 is the default rate, so a refused value leaves it in place.
        EXPECT_EQ(config.physics_ticks_per_second, 60) << c.line;
        ASSERT_FALSE(config.autoloads.empty()) << c.line;
        // Looks at the last entry because some cases leave a valid World in front of it.
        EXPECT_EQ(config.autoloads.back().name, "Last") << c.line;
    }
}

TEST(ProjectConfigTest, WarningsCarryTheLineNumber) {
    std::vector<std::string> warnings;
    // The blank fourth line is counted too, which puts the broken line at 5.
    engine::parse_project_config("stray = 1\n[autoload]\nA = ClassA\n\nbroken line\n", warnings,
                                 "p.cfg");
    EXPECT_THAT(warnings, ElementsAre("p.cfg:1: \"stray\" is outside any section",
                                      "p.cfg:5: expected \"key = value\""));
}

TEST(ProjectConfigTest, AMissingProjectFileIsAnError) {
    engine::OutputCapture out;
    // Unlike a bad line, a missing file gives no configuration at all, and an error instead of a
    // warning.
    EXPECT_FALSE(engine::load_project_config("/nonexistent/project").has_value());
    EXPECT_EQ(out->errors().size(), 1u);
}

TEST(InputBindingTest, NamesParseAndPrintBack) {
    // These are already in the spelling that the printer uses, so each must come back letter for
    // letter. "Ctrl" stands here as a key of its own, although it also serves as a modifier.
    const char* names[] = {"A",          "Space",        "Ctrl+S", "Shift+Alt+F3",
                           "MouseRight", "Meta+WheelUp", "Ctrl",   "1"};
    for (const char* name : names) {
        const auto binding = engine::parse_input_binding(name);
        ASSERT_TRUE(binding.has_value()) << name;
        EXPECT_EQ(engine::input_binding_to_string(*binding), name);
    }
    EXPECT_EQ(engine::parse_input_binding("space"), engine::parse_input_binding("Space"));
    // 49 is the character code of the digit "1", not the number 1.
    EXPECT_EQ(std::get<KeyBinding>(*engine::parse_input_binding("1")).keycode, 49);
    // A modifier with nothing after it, an unknown modifier, an unknown key and an empty part
    // before "+" are all refused.
    for (const char* bad : {"", "Ctrl+", "Hyper+A", "Foo", "+A"}) {
        EXPECT_FALSE(engine::parse_input_binding(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace enginetest
