// The engine host executable: runs a game project headless.
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/main/host.hpp"
#include "engine/output/console_sink.hpp"
#include "engine/output/output_sink.hpp"

// Installs the console sink before anything else, so that output from parsing and from the run has
// somewhere to go, then turns the arguments after the program name into options. Bad options exit
// with 2, help with 0, otherwise with the host's result.
int main(int argc, char** argv) {
    engine::OutputSink::install(std::make_shared<engine::ConsoleSink>());
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    engine::String error;
    const auto options = engine::parse_host_options(args, error);
    if (!options) {
        std::fprintf(stderr, "vx_host: %s\n%s", error.c_str(), engine::host_usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(engine::host_usage().c_str(), stdout);
        return 0;
    }
    engine::Host host(*options);
    return host.run();
}
