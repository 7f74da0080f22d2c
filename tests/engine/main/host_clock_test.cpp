// The host's clock options: --fixed-fps runs on the manual clock from 0,
// one 1/N s step per frame; --max-fps paces the frames in wall time without
// changing their step; the wall clock reads the system time in every mode.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/main/host.hpp"
#include "engine/object/class_db.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/scene/node.hpp"

namespace enginetest {
namespace {

using ::testing::ElementsAre;

// The main scene: the clock reading and time step of each frame.
class ClockReader : public engine::Node {
    VX_CLASS(ClockReader, engine::Node)

  public:
    // The host creates the node from its class name and the test never holds the instance, so the
    // readings are kept in static members.
    static inline std::vector<std::uint64_t> ticks;
    static inline std::vector<double> deltas;
    // Starts at 1 so that a 0 read afterwards can only have come from _ready.
    static inline std::uint64_t ready_ticks = 1;

    void _ready() override { ready_ticks = engine::Time::get_singleton()->get_ticks_usec(); }
    void _process(double delta) override {
        ticks.push_back(engine::Time::get_singleton()->get_ticks_usec());
        deltas.push_back(delta);
    }
};

// Each test gets a project folder whose main scene is ClockReader, and options for a short run at
// a fixed 50 frames per second. The recordings are static, so SetUp empties them before every run.
class HostClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A static local is initialised once per process, so the class is registered once however
        // many tests use the fixture.
        static const bool registered = [] {
            engine::ClassDB::register_class<ClockReader>();
            return true;
        }();
        ASSERT_TRUE(registered);
        ClockReader::ticks.clear();
        ClockReader::deltas.clear();
        folder = std::filesystem::temp_directory_path() / ("vx_host_clock_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The main scene is given as a class name here, so no scene file is needed.
        std::ofstream(folder / "project.cfg") << "[application]\nmain_scene = ClockReader\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    engine::HostOptions options(std::int64_t frames) const {
        engine::HostOptions o;
        o.project = folder.string();
        o.frames = frames;
        o.no_extension = true;
        // 50 frames per second make a step of 1/50 = 0.02 s, or 20,000 microseconds.
        o.fixed_fps = 50.0;
        return o;
    }

    std::filesystem::path folder;
    engine::OutputCapture out;
};

TEST_F(HostClockTest, FixedFpsRunsOnTheManualClockFromZero) {
    // Starting from the system clock gives the last check a known state to return to.
    engine::Time::get_singleton()->use_system_clock();
    engine::Host host(options(3));
    EXPECT_EQ(host.run(), 0);
    // _ready runs before the clock has taken its first step.
    EXPECT_EQ(ClockReader::ready_ticks, 0u);
    // The clock moves before _process is called, so the first frame reads 20,000 and not 0.
    EXPECT_THAT(ClockReader::ticks, ElementsAre(20'000u, 40'000u, 60'000u));
    EXPECT_THAT(ClockReader::deltas, ElementsAre(0.02, 0.02, 0.02));
    EXPECT_FALSE(engine::Time::get_singleton()->is_manual_clock()) << "the real clock is back after the run";
}

TEST_F(HostClockTest, MaxFpsPacesFixedFramesWithoutChangingTheirStep) {
    engine::HostOptions paced = options(6);
    // The pace differs from the fixed rate on purpose: frames come every 10 ms of wall time while
    // each still steps the game by 20 ms.
    paced.max_fps = 100.0;
    // The parser sets this flag when --max-fps appears, as checked below; options built by hand
    // have to set it themselves.
    paced.max_fps_given = true;
    engine::Host host(paced);
    // The steady clock is not moved by changes to the system time, so it suits measuring a
    // duration.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(host.run(), 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Five waits make 0.05 s, and the bound leaves 1 ms of slack. There is no upper bound, because
    // a busy machine may take longer.
    EXPECT_GE(seconds, 0.049) << "five waits of 1/100 s between six frames";
    // Six steps of 20,000 microseconds, the same as without pacing.
    EXPECT_EQ(ClockReader::ticks.back(), 120'000u);
    EXPECT_THAT(ClockReader::deltas, ::testing::Each(0.02));

    std::string error;
    const auto parsed = engine::parse_host_options(
        {"--project", "p", "--fixed-fps", "60", "--max-fps", "30"}, error);
    ASSERT_TRUE(parsed.has_value()) << error;
    EXPECT_TRUE(parsed->max_fps_given);
    // Without the option the flag stays false, which tells a default rate from one that was asked
    // for.
    EXPECT_FALSE(engine::parse_host_options({"--project", "p"}, error)->max_fps_given);
}

TEST(WallClockTest, UnixTimeComesFromTheSystemClockInEveryMode) {
    engine::Time* time = engine::Time::get_singleton();
    const double now = std::chrono::duration<double>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // Five seconds of tolerance allow for a slow machine between the two readings.
    EXPECT_NEAR(time->get_unix_time_from_system(), now, 5.0);
    // If the manual clock leaked into the Unix time, the next reading would be far from now.
    time->use_manual_clock(0);
    EXPECT_NEAR(time->get_unix_time_from_system(), now, 5.0);
    // The singleton is shared with later tests in the process, so the system clock is put back.
    time->use_system_clock();
}

}  // namespace
}  // namespace enginetest
