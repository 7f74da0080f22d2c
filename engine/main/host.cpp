/*
 * Turns command-line arguments into checked options and carries out one complete run of a game
 * project. The run prepares the capture folder, reads the project, loads the extension and the
 * main scene, and then steps a scene tree until the game quits, the frames run out or a stop
 * signal arrives. Singletons such as the clock and the project settings are changed for the run
 * and put back at its normal end. The order of teardown matters: the tree ends first, then the
 * remaining objects, then the extension library.
 */
#include "engine/main/host.hpp"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/extension/extension_library.hpp"
#include "engine/main/project_boot.hpp"
#include "engine/object/object_db.hpp"
#include "engine/os/os.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/project/project_config.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/render/frame_capture.hpp"
#include "engine/render/png_frame_writer.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

using namespace std::string_view_literals;

namespace {

// Zero means that no signal has come; run() polls this after each frame that did not quit.
std::atomic<int> g_stop_signal{0};

// Just stores the number, because very little is permitted inside a signal handler. Printing and
// quitting are left to the frame loop.
extern "C" void on_stop_signal(int signal) {
    g_stop_signal.store(signal);
}

// Installs the stop handlers for the life of a run and restores the old ones.
class StopSignals {
  public:
    StopSignals() {
        // Cleared before the handlers go in, so a signal caught during an earlier run in this
        // process does not stop the new one.
        g_stop_signal.store(0);
        previous_int_ = std::signal(SIGINT, on_stop_signal);
        previous_term_ = std::signal(SIGTERM, on_stop_signal);
    }
    ~StopSignals() {
        std::signal(SIGINT, previous_int_);
        std::signal(SIGTERM, previous_term_);
    }
    // A copy would restore the old handlers a second time, possibly while a run still relies on
    // the new ones.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    void (*previous_int_)(int) = SIG_DFL;
    void (*previous_term_)(int) = SIG_DFL;
};

// Succeeds only if the number takes up the whole text: "12x" stops at the x and is refused, as are
// an empty text and a value too large for the type. In the "12x" case `out` has already been
// written, so callers must not use it after a false result.
template <class Number>
bool parse_number(std::string_view text, Number& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

String host_usage() {
    return "usage: vx_host --project DIR [--frames N] [--extension PATH | --no-extension]\n"
           "               [--scene PATH]\n"
           "               [--fixed-fps N] [--max-fps N] [--capture DIR [--capture-every N]]\n"
           "  --project DIR     the game project folder (holding project.cfg)\n"
           "  --frames N        stop after N frames (0: run until the game quits)\n"
           "  --extension PATH  the extension library to load\n"
           "  --no-extension    run without an extension\n"
           "  --fixed-fps N     every frame is 1/N s long on a manual clock from 0; no waiting\n"
           "                    for real time unless --max-fps is given\n"
           "  --max-fps N       hold frames to N per second of real time (0: no limit;\n"
           "                    default 60 for real-time frames)\n"
           "  --scene PATH      run this scene file (res://...) as the main scene\n"
           "  --capture DIR     render frames and write them to DIR as frame_000000.png, ...\n"
           "  --capture-every N capture every Nth frame only (N >= 1; default 1), and the\n"
           "                    last one when the game quits\n";
}

// Reads from left to right and stops at the first bad argument. When an option is repeated, the
// later value replaces the earlier one.
std::optional<HostOptions> parse_host_options(const std::vector<std::string_view>& args,
                                              String& error) {
    HostOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Takes the next argument by advancing the loop's own index, so the loop does not read the
        // value again as an option. Whatever follows is taken: in "--frames --help", the text
        // "--help" becomes the value and then fails as a number.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) {
                error = String(arg) + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--help"sv || arg == "-h"sv) {
            options.help = true;
        } else if (arg == "--no-extension"sv) {
            options.no_extension = true;
        } else if (arg == "--project"sv || arg == "--extension"sv) {
            const auto text = value();
            if (!text) return std::nullopt;
            (arg == "--project"sv ? options.project : options.extension) = String(*text);
        } else if (arg == "--frames"sv) {
            const auto text = value();
            if (!text) return std::nullopt;
            if (!parse_number(*text, options.frames) || options.frames < 0) {
                error = "--frames needs a whole number of 0 or more, got \"" + String(*text) + "\"";
                return std::nullopt;
            }
        } else if (arg == "--fixed-fps"sv || arg == "--max-fps"sv) {
            const auto text = value();
            if (!text) return std::nullopt;
            double number = 0.0;
            const bool fixed = arg == "--fixed-fps"sv;
            // The test is written as !(number >= 0.0) because from_chars accepts "nan", for which
            // every ordered comparison is false. An infinity is caught by the upper limit. A fixed
            // rate of 0 is refused since run() divides by it.
            if (!parse_number(*text, number) || !(number >= 0.0) || number > 10000.0 ||
                (fixed && number == 0.0)) {
                error = String(arg) + " needs a number " + (fixed ? "above 0" : "of 0 or more") +
                        " up to 10000, got \"" + String(*text) + "\"";
                return std::nullopt;
            }
            (fixed ? options.fixed_fps : options.max_fps) = number;
            // The default of 60 looks the same as a typed 60, and run() must tell them apart to
            // decide whether fixed-rate frames are paced.
            if (!fixed) options.max_fps_given = true;
        } else if (arg == "--scene"sv) {
            const auto text = value();
            if (!text) return std::nullopt;
            // This is the prefix is_scene_path() tests, so run() will treat the value as a scene
            // file and not as a class name.
            if (!String(*text).starts_with("res://")) {
                error = "--scene needs a res:// scene path, got \"" + String(*text) + "\"";
                return std::nullopt;
            }
            options.scene = String(*text);
        } else if (arg == "--capture"sv) {
            const auto text = value();
            if (!text) return std::nullopt;
            if (text->empty()) {
                error = "--capture needs a folder";
                return std::nullopt;
            }
            options.capture_dir = String(*text);
        } else if (arg == "--capture-every"sv) {
            const auto text = value();
            if (!text) return std::nullopt;
            if (!parse_number(*text, options.capture_every) || options.capture_every < 1) {
                error = "--capture-every needs a whole number of 1 or more, got \"" +
                        String(*text) + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + String(arg) + "\"";
            return std::nullopt;
        }
    }
    // Checked after the loop so that options may come in any order. Asking for help lifts the need
    // for a project.
    if (!options.help && options.project.empty()) {
        error = "--project is required";
        return std::nullopt;
    }
    if (options.no_extension && !options.extension.empty()) {
        error = "--extension and --no-extension exclude each other";
        return std::nullopt;
    }
    return options;
}

Host::Host(HostOptions options) : options_(std::move(options)) {}

Host::~Host() {
    // Does nothing when run() has already unloaded the library.
    unload_extension();
}

int Host::exit_status(int quit_code) {
    if (quit_code >= 0 && quit_code <= 255) return quit_code;
    push_warning("the quit code " + std::to_string(quit_code) +
                 " is not a process exit status (0-255); exiting with 1");
    return 1;
}

String Host::default_extension_path() {
    const String from_env = OS::get_singleton()->get_environment("VX_EXTENSION");
    if (!from_env.empty()) return from_env;
    // The build puts the host in <build>/engine and the library in <build>/extension.
    const String exe = OS::get_singleton()->get_executable_path();
    // An empty result makes load_extension() report that no library was found.
    if (exe.empty()) return {};
    // For a host at /b/engine/vx_host, `folder` is /b/engine and the result is
    // /b/extension/libvx_extension.so.
    const auto folder = std::filesystem::path(exe).parent_path();
    return (folder.parent_path() / "extension" / "libvx_extension.so").string();
}

bool Host::load_extension() {
    // Counts as success with `extension_` left null, which later makes unload_extension() a no-op.
    if (options_.no_extension) return true;
    const String path = options_.extension.empty() ? default_extension_path() : options_.extension;
    if (path.empty()) {
        push_error(
            "no extension library given and none found; use --extension PATH or --no-extension");
        return false;
    }
    String error;
    extension_ = ExtensionLibrary::open(path, error);
    if (!extension_) {
        push_error("cannot load the extension " + path + ": " + error);
        return false;
    }
    // Comes before run() loads the main scene and boots the project, whose autoloads are created
    // by class name.
    extension_->initialize(VX_INIT_LEVEL_SCENE);
    return true;
}

void Host::unload_extension() {
    // Without a loaded library the objects are left alone too: free_all() runs only when code is
    // about to be unloaded.
    if (!extension_) return;
    // Instances of the extension's classes must go before its code does.
    ObjectDB::free_all();
    extension_.reset();
}

int Host::run() {
    std::shared_ptr<PngFrameWriter> capture_writer;
    if (!options_.capture_dir.empty()) {
        String why;
        if (!PngFrameWriter::prepare_folder(options_.capture_dir, why)) {
            push_error("--capture: " + why);
            // The folder is prepared before the project is read, so a bad one ends the run with
            // nothing else to undo.
            return 2;
        }
        capture_writer = std::make_shared<PngFrameWriter>(options_.capture_dir);
    }
    const std::optional<ProjectConfig> config = load_project_config(options_.project);
    if (!config) return 1;
    ProjectSettings::get_singleton()->set_resource_path(options_.project);
    if (!load_extension()) return 1;
    // A copy, so that --scene can replace the main scene for this run while the loaded
    // configuration stays as read.
    ProjectConfig run_config = *config;
    if (!options_.scene.empty()) run_config.main_scene = options_.scene;
    // A scene file is loaded before the tree starts, so a broken one ends
    // the run before the first frame; the loaded scene stays cached while
    // `main_scene` holds it, and the boot instances that copy.
    Ref<Resource> main_scene;
    if (is_scene_path(run_config.main_scene)) {
        main_scene = ResourceLoader::load(run_config.main_scene);
        if (!cast_to<PackedScene>(main_scene.ptr())) {
            push_error("main scene " + run_config.main_scene + ": the scene does not load");
            unload_extension();
            ProjectSettings::get_singleton()->set_resource_path("");
            return 1;
        }
    }

    // Installed only once loading is done; until then the signals keep their previous handling.
    // The old handlers return when run() does.
    StopSignals stop_signals;
    int status = 0;
    // The parser refuses a fixed rate of 0, so 0.0 can stand for "not given".
    const bool fixed = options_.fixed_fps > 0.0;
    // Fixed-rate runs see the same clock readings every time.
    if (fixed) Time::get_singleton()->use_manual_clock(0);
    {
        // The enclosing block destroys the tree before unload_extension() frees the remaining
        // objects and closes the library. `capture` is declared after the tree and is therefore
        // destroyed before it.
        SceneTree tree;
        boot_project(tree, run_config);
        std::optional<FrameCapture> capture;
        if (capture_writer) {
            capture.emplace(tree, capture_writer,
                            static_cast<std::uint64_t>(options_.capture_every));
        }
        using Clock = std::chrono::steady_clock;
        // Fixed-rate frames ignore the default of 60 and are paced only when --max-fps was given.
        // A limit of 0 turns pacing off, which also keeps the next line from dividing by zero.
        const bool paced = options_.max_fps > 0.0 && (!fixed || options_.max_fps_given);
        const auto min_frame = paced ? std::chrono::duration<double>(1.0 / options_.max_fps)
                                     : std::chrono::duration<double>(0.0);
        auto last = Clock::now();
        // With --frames 3 this runs frames 0, 1 and 2; with 0 only a quit or a signal ends it.
        for (std::int64_t frame = 0; options_.frames == 0 || frame < options_.frames; ++frame) {
            bool quit = false;
            if (paced && frame > 0)
                std::this_thread::sleep_until(
                    last + std::chrono::duration_cast<Clock::duration>(min_frame));
            if (fixed) {
                // Taken before the step, so the step's own running time counts towards the pace:
                // at 50 frames per second, a step of 5 ms leaves about 15 ms to sleep.
                last = Clock::now();
                quit = tree.step(1.0 / options_.fixed_fps);
            } else {
                // Read after the sleep, so the time passed to the tree includes the wait. The
                // first frame gets 0.0, as there is no earlier frame to measure from.
                const auto now = Clock::now();
                quit = tree.iteration(
                    frame == 0 ? 0.0 : std::chrono::duration<double>(now - last).count());
                last = now;
            }
            if (quit) {
                // A game that quits between two captured frames still
                // leaves its final picture.
                if (capture) capture->capture_last();
                break;
            }
            // Reached only if the frame did not quit, so the game's own exit code wins over a
            // signal in the same frame.
            if (const int signal = g_stop_signal.load(); signal != 0) {
                print("stopping on signal " + std::to_string(signal));
                // Goes through the tree's quit code so that the status below picks it up: SIGINT,
                // number 2, gives 130.
                tree.quit(128 + signal);
                break;
            }
        }
        // Read while the tree still exists and before finalize() tears it down. Running out of
        // frames without a quit request gives 0.
        status = tree.is_quit_requested() ? exit_status(tree.get_exit_code()) : 0;
        tree.finalize();
    }
    if (fixed) Time::get_singleton()->use_system_clock();
    unload_extension();
    // The settings singleton outlives the run, so the project folder must not stay set in it.
    ProjectSettings::get_singleton()->set_resource_path("");
    return status;
}

}  // namespace engine
