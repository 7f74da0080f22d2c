// vx_testserver: the loopback account and zone servers as a process of
// their own, on the client's default ports unless told otherwise. It prints
// one ready line, then one line per session event (never a password or a
// token), and ends cleanly on SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <pthread.h>
#include <unistd.h>

#include "servers/listen_error.hpp"
#include "servers/loopback_servers.hpp"
#include "servers/testserver/testserver_options.hpp"

namespace {

using namespace vx::servers;

constexpr int kExitError = 2;

std::mutex output_mutex;

void print_line(const std::string& line) {
    std::lock_guard lock(output_mutex);
    std::fputs(("vx_testserver: " + line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void print_error(const std::string& line) {
    std::lock_guard lock(output_mutex);
    std::fputs(("vx_testserver: " + line + "\n").c_str(), stderr);
    std::fflush(stderr);
}

// Writes the file next to its place and renames it there, so a reader
// never sees half of it.
bool write_port_file(const std::string& path, std::uint16_t auth_port, std::uint16_t game_port, std::string& error) {
    const std::string temp = fmt::format("{}.{}.tmp", path, ::getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "auth_port=" << auth_port << "\ngame_port=" << game_port << "\n";
        out.flush();
        if (!out) {
            error = fmt::format("cannot write the port file {}", path);
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code code;
    std::filesystem::rename(temp, path, code);
    if (code) {
        error = fmt::format("cannot write the port file {}: {}", path, code.message());
        std::filesystem::remove(temp, code);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = parse_testserver_options(args);
    if (auto* error = std::get_if<OptionError>(&parsed)) {
        print_error(error->text);
        std::fputs(testserver_usage().c_str(), stderr);
        return kExitError;
    }
    const auto& options = std::get<TestserverOptions>(parsed);
    if (options.help) {
        std::fputs(testserver_usage().c_str(), stdout);
        return 0;
    }

    // The signals are taken by sigwait below; blocked before the server
    // thread starts, they never interrupt it.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    LoopbackOptions server_options;
    server_options.account_port = options.auth_port;
    server_options.zone_port = options.game_port;
    auto profile = profile_from_options(options);
    if (auto* error = std::get_if<OptionError>(&profile)) {
        print_error(error->text);
        return kExitError;
    }
    server_options.profile = std::move(std::get<ServerProfile>(profile));
    if (!options.quiet) server_options.on_event = print_line;

    std::unique_ptr<LoopbackServers> servers;
    try {
        servers = std::make_unique<LoopbackServers>(std::move(server_options));
    } catch (const ListenError& error) {
        const char* option = error.port() == options.game_port && error.port() != options.auth_port
                                 ? "--game-port"
                                 : "--auth-port";
        print_error(fmt::format("cannot listen on 127.0.0.1:{}: {} ({} 0 picks a free port)", error.port(),
                                error.system_text(), option));
        return kExitError;
    } catch (const std::exception& error) {
        print_error(error.what());
        return kExitError;
    }

    if (options.port_file) {
        std::string error;
        if (!write_port_file(*options.port_file, servers->account_port(), servers->zone_port(), error)) {
            print_error(error);
            servers->stop();
            return kExitError;
        }
    }
    print_line(fmt::format("account {} zone {}", servers->account_addr(), servers->zone_addr()));

    int received = 0;
    while (sigwait(&signals, &received) != 0) {
    }
    servers->stop();
    print_line(fmt::format("stopped ({})", received == SIGINT ? "SIGINT" : "SIGTERM"));
    return 0;
}
