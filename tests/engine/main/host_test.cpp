// The engine host: its command line, its exit codes and a whole run of a
// fixture project in-process (the built host on the game project is a
// separate CTest).

#include "engine/main/host.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/main/engine.hpp"
#include "engine/object/class_db.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/scene/scene_tree.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace enginetest {
namespace {

using engine::Host;
using engine::HostOptions;
using ::testing::HasSubstr;

// Follows the host from its arguments to its exit status: options are parsed, quit codes are
// mapped to statuses, and whole projects are run from a temporary folder. The host creates the
// scene nodes itself, so the run tests steer and observe the main scene through the static members
// of Quitter, which the fixture resets before each test. Failures show up as a status of 1
// together with captured errors. The parse wrapper lets the tests pass brace lists of arguments.
std::optional<HostOptions> parse(std::vector<std::string_view> args, std::string& error) {
    return engine::parse_host_options(args, error);
}

TEST(HostOptionsTest, ValidCommandLines) {
    std::string error;
    auto options = parse(
        {"--project", "game/", "--frames", "120", "--extension", "lib.so", "--fixed-fps", "30"},
        error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->project, "game/");
    EXPECT_EQ(options->frames, 120);
    EXPECT_EQ(options->extension, "lib.so");
    EXPECT_EQ(options->fixed_fps, 30.0);
    // --max-fps was not given, so 60 is the default.
    EXPECT_EQ(options->max_fps, 60.0);

    options = parse({"--project", "p", "--no-extension", "--max-fps", "0"}, error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_TRUE(options->no_extension);
    // --frames was not given either, and its default of 0 stands for no limit.
    EXPECT_EQ(options->frames, 0) << "run until the game quits";
    // Zero is accepted for --max-fps, whereas --fixed-fps refuses it in the cases below.
    EXPECT_EQ(options->max_fps, 0.0);
    // --help is accepted without --project, which is otherwise required.
    EXPECT_TRUE(parse({"--help"}, error)->help);
}

TEST(HostOptionsTest, BadCommandLinesSayWhy) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // Each expected text is only a fragment of the message. A bad value must name its option, so
    // "-1" and "ten" both lead to "--frames". The last case is made of options that are valid
    // apart but not together.
    const Case cases[] = {
        {{}, "--project is required"},
        {{"--project"}, "needs a value"},
        {{"--project", "p", "--frames", "-1"}, "--frames"},
        {{"--project", "p", "--frames", "ten"}, "--frames"},
        {{"--project", "p", "--fixed-fps", "0"}, "--fixed-fps"},
        {{"--project", "p", "--max-fps", "nan"}, "--max-fps"},
        {{"--project", "p", "--bogus"}, "unknown option \"--bogus\""},
        {{"--project", "p", "--scene", "main.tscn"}, "--scene needs a res:// scene path"},
        {{"--project", "p", "--no-extension", "--extension", "x.so"}, "exclude each other"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(parse(c.args, error).has_value()) << c.error;
        EXPECT_THAT(error, HasSubstr(c.error));
    }
}

TEST(HostOptionsTest, QuitCodesBecomeExitStatuses) {
    engine::OutputCapture out;
    // Codes from 0 to 255 pass unchanged and others become 1. Keeping only the low eight bits
    // would turn 256 and 512 into 0, which reads as success, and -1 into 255.
    const std::pair<int, int> cases[] = {{0, 0},   {1, 1},  {7, 7},  {255, 255},
                                         {256, 1}, {-1, 1}, {512, 1}};
    for (const auto& [code, status] : cases) EXPECT_EQ(Host::exit_status(code), status) << code;
    EXPECT_EQ(out->warnings().size(), 3u) << "one for each code the system would have cut";
}

// A main scene that quits with a code after a number of frames.
class Quitter : public engine::Node {
    VX_CLASS(Quitter, engine::Node)

  public:
    // Set by a test before the run, since the node does not exist until the host creates it.
    static inline int frames_before_quit = 3;
    static inline int quit_code = 7;
    static inline int frames_seen = 0;
    static inline std::string siblings_seen;

    void _ready() override {
        // Looks for the autoload at the moment the main scene becomes ready, which records the
        // order of creation.
        siblings_seen = get_tree()->get_root()->has_node("World") ? "World" : "";
    }
    void _process(double) override {
        // The equality asks to quit just once, while the counter would keep rising if more frames
        // ran. A final count equal to frames_before_quit thus shows that the loop stopped at once.
        if (++frames_seen == frames_before_quit) get_tree()->quit(quit_code);
    }
    static void _bind_methods(engine::ClassBuilder<Quitter>& c) {
        c.virtual_method("_ready", &Quitter::_ready);
        c.virtual_method("_process", &Quitter::_process, {"delta"});
    }
};

// Writes a project with Quitter as main scene and two autoloads, then runs it in this process.
// Static values and engine singletons outlive a test, so SetUp resets the former and TearDown
// restores the tick rate.
class HostRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static const bool registered = [] {
            engine::ClassDB::register_class<Quitter>();
            return true;
        }();
        ASSERT_TRUE(registered);
        register_probe_classes();
        Quitter::frames_seen = 0;
        Quitter::frames_before_quit = 3;
        Quitter::quit_code = 7;
        folder = std::filesystem::temp_directory_path() / ("vx_host_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // VxNotThereYet is a class that is not registered. The run must warn about it and carry on
        // with the other autoload and the main scene.
        std::ofstream(folder / "project.cfg")
            << "[application]\nmain_scene = Quitter\n"
               "[autoload]\nWorld = TreeProbe\nSocket = VxNotThereYet\n"
               "[physics]\nticks_per_second = 60\n";
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        engine::Engine::get_singleton()->set_physics_ticks_per_second(60);
    }
    // Runs the fixture's project unless another folder is given. The frame count is an upper
    // limit, so a scene that never quits still ends. The host is local and is destroyed before the
    // caller looks at the results.
    int run(std::int64_t frames, std::string project = "") {
        HostOptions options;
        options.project = project.empty() ? folder.string() : project;
        options.frames = frames;
        options.no_extension = true;
        options.fixed_fps = 60.0;
        Host host(options);
        return host.run();
    }

    std::filesystem::path folder;
    engine::OutputCapture out;
};

TEST_F(HostRunTest, QuitEndsTheRunWithItsCode) {
    // 100 is only the ceiling; Quitter asks to quit in its third frame.
    EXPECT_EQ(run(100), 7);
    EXPECT_EQ(Quitter::frames_seen, 3) << "no frame after the one that quit";
    EXPECT_EQ(Quitter::siblings_seen, "World") << "the main scene comes after the autoloads";
    ASSERT_EQ(out->warnings().size(), 1u);
    EXPECT_THAT(out->warnings()[0], HasSubstr("VxNotThereYet"));
}

TEST_F(HostRunTest, FrameLimitEndsTheRunWithZero) {
    // Far above the limit of ten, so only the frame limit can end this run, and the status is 0
    // instead of Quitter's 7.
    Quitter::frames_before_quit = 1000;
    EXPECT_EQ(run(10), 0);
    EXPECT_EQ(Quitter::frames_seen, 10);
}

TEST_F(HostRunTest, AQuitCodeTheSystemWouldCutBecomesOne) {
    // run already returns the mapped status, so the caller sees 1 rather than 256.
    Quitter::quit_code = 256;
    EXPECT_EQ(run(100), 1);
}

TEST_F(HostRunTest, TheMainSceneMayBeASceneFileAndScenesReplaceItForOneRun) {
    std::ofstream(folder / "main.tscn") << "[gd_scene format=3]\n\n[node name=\"Main\" type=\"Quitter\"]\n";
    // Opening the stream truncates the file, so the autoloads from SetUp are gone as well.
    std::ofstream(folder / "project.cfg") << "[application]\nmain_scene = res://main.tscn\n";
    EXPECT_EQ(run(100), 7);
    EXPECT_EQ(Quitter::frames_seen, 3);

    // --scene replaces the project's main scene for one run.
    std::ofstream(folder / "project.cfg") << "[application]\nmain_scene = TreeProbe\n";
    // The first run left the counter at 3. Without the reset, Quitter would count past its
    // equality check and never quit.
    Quitter::frames_seen = 0;
    HostOptions options;
    options.project = folder.string();
    options.frames = 100;
    options.no_extension = true;
    options.fixed_fps = 60.0;
    // The project now names TreeProbe, so Quitter's code 7 and its three frames can only come from
    // the scene given here.
    options.scene = "res://main.tscn";
    EXPECT_EQ(Host(options).run(), 7);
    EXPECT_EQ(Quitter::frames_seen, 3);
}

TEST_F(HostRunTest, AMainSceneThatDoesNotLoadEndsTheRunBeforeTheFirstFrame) {
    // This file exists but its root has an unknown class, while missing.tscn is never written.
    // Both must fail in the same way.
    std::ofstream(folder / "broken.tscn") << "[gd_scene format=3]\n\n[node name=\"Main\" type=\"NoSuchClass\"]\n";
    for (const char* scene : {"res://broken.tscn", "res://missing.tscn"}) {
        std::ofstream(folder / "project.cfg") << "[application]\nmain_scene = " << scene << "\n";
        Quitter::frames_seen = 0;
        // Errors from the previous scene must not count for this one.
        out->clear();
        EXPECT_EQ(run(100), 1) << scene;
        EXPECT_EQ(Quitter::frames_seen, 0);
        ASSERT_FALSE(out->errors().empty());
        // The last error has to name the scene path, so that the user can tell which setting to
        // correct.
        EXPECT_THAT(out->errors().back(), HasSubstr(scene));
    }
}

TEST_F(HostRunTest, MissingProjectOrExtensionFails) {
    EXPECT_EQ(run(5, (folder / "nowhere").string()), 1);
    HostOptions options;
    options.project = folder.string();
    // no_extension is left unset here, so the host tries to load this library and fails.
    options.extension = (folder / "libmissing.so").string();
    Host host(options);
    EXPECT_EQ(host.run(), 1);
    EXPECT_THAT(out->errors().back(), HasSubstr("libmissing.so"));
    // Covers both runs: neither the missing folder nor the missing library let a frame start.
    EXPECT_EQ(Quitter::frames_seen, 0);
}

}  // namespace
}  // namespace enginetest
