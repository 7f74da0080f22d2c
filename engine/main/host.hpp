#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/variant/string.hpp"

namespace engine {

class ExtensionLibrary;

// How the host is asked to run:
//   vx_host --project DIR [--frames N] [--extension PATH | --no-extension]
//           [--fixed-fps N] [--max-fps N]
// --frames 0 (the default) runs until the game quits. --fixed-fps gives every
// frame exactly 1/N seconds and puts Time on the manual clock from 0,
// advanced 1/N s per frame (deterministic runs); it does not wait for real
// time unless --max-fps is given too, which then paces the frames without
// changing their time step. Otherwise frames take real time and are held to
// --max-fps (60 by default, 0 for no limit). Without --extension the extension library is
// looked up in $VX_EXTENSION, then beside the host's build folder.
struct HostOptions {
    String project;
    std::int64_t frames = 0;
    String extension;
    bool no_extension = false;
    double fixed_fps = 0.0;
    double max_fps = 60.0;
    bool max_fps_given = false;  // --max-fps on the command line
    // --capture DIR: after the redraw pass of every capture_every-th frame
    // (from frame 0), the frame is rendered at the viewport size and written
    // to DIR as "frame_000123.png". A folder that cannot be written exits 2.
    // --scene PATH: this scene file ("res://...") is the main scene of this
    // run instead of the project's own. A main scene file that does not
    // load ends the run with 1 before the first frame.
    String scene;
    String capture_dir;
    std::int64_t capture_every = 1;
    bool help = false;
};

// The options from the arguments after the program name; nothing (and a
// message in `error`) for an unknown option or a bad value.
std::optional<HostOptions> parse_host_options(const std::vector<std::string_view>& args,
                                              String& error);
String host_usage();

// The headless engine host: reads the game project, loads the extension
// through its entry, builds the scene tree and runs it until the game quits
// or the frame count is reached. SIGINT and SIGTERM end the run after the
// current frame (exit code 128 + the signal).
class Host {
  public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The process exit code: the game's quit code, 0 when the frames ran out,
    // 1 when the project or the extension cannot be loaded.
    int run();

    // A quit code as a process exit status: 0..255 as they are; any other
    // would be cut to its low byte by the system (256 would read as
    // success), so it becomes 1, with a warning.
    static int exit_status(int quit_code);
    // Where the extension is looked for when no path is given.
    static String default_extension_path();

  private:
    bool load_extension();
    void unload_extension();

    HostOptions options_;
    std::unique_ptr<ExtensionLibrary> extension_;
};

}  // namespace engine
