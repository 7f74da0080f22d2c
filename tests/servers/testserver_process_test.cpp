/*
 * Runs the vx_testserver program as a child process and judges it from outside: by its port file,
 * its replies over real sockets, its printed output and its exit code. The wrapper class starts
 * the child with its output going to a file in a private folder, and kills it on destruction if it
 * has not been waited for. Serving tests ask for port 0, so they must wait for the port file
 * before they connect. They then stop the server with a signal and collect its exit code.
 */
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "servers/protocol_client.hpp"

namespace vx {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string, so callers may poll before it exists.
std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// vx_testserver run as its own process, its output going to a file.
class TestserverProcess {
public:
    // "{port_file}" in an argument stands for a port file in the process's
    // own folder.
    explicit TestserverProcess(std::vector<std::string> args) {
        // The process id keeps test programs running side by side apart, the counter several
        // servers within one program.
        dir_ = fs::temp_directory_path() / ("vx_testserver_test_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(counter_++));
        fs::create_directories(dir_);
        for (auto& arg : args) {
            // Only an argument that is exactly the placeholder is replaced, not one that merely
            // contains it.
            if (arg == "{port_file}") arg = port_file().string();
        }
        std::vector<std::string> argv_text = {VX_TESTSERVER_PATH};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        const std::string output = this->output_path().string();
        // The child never leaves the branch below: `execv` replaces it, or `_exit` ends it with
        // 127 without running the destructors and exit handlers copied from the test program.
        pid_ = ::fork();
        if (pid_ == 0) {
            // Standard output and error are both made copies of this descriptor and share its file
            // position, so neither overwrites the other.
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            // The pointers refer to the strings in `argv_text`, which live until the exec; `execv`
            // needs the closing null.
            std::vector<char*> argv;
            for (auto& arg : argv_text) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~TestserverProcess() {
        // Once a status is stored the child has been reaped and its pid may belong to another
        // process, so it must not be signalled. Otherwise kill it and wait, so that no zombie
        // stays behind.
        if (!status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        // With an error code `remove_all` reports failure there rather than throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path dir() const { return dir_; }
    fs::path output_path() const { return dir_ / "output.txt"; }
    fs::path port_file() const { return dir_ / "ports.txt"; }
    std::string output() const { return read_file(output_path()); }
    // Call only while the child has not been reaped, that is before `wait_exit` has returned a
    // code.
    void signal(int number) { ::kill(pid_, number); }

    // The exit code once the process has exited, waiting at most `timeout`.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // Polls every 5 ms without blocking. The status is kept, so a later call returns it at
        // once.
        while (!status_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                // Death by a signal is mapped as shells do it: SIGTERM, 15, gives 143. An expected
                // 0 after a signal therefore shows that the server caught it and exited by itself.
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            // Tested after the poll, so even a zero timeout looks once.
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(5ms);
        }
        return status_;
    }

private:
    static inline int counter_ = 0;
    fs::path dir_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct Ports {
    std::uint16_t auth = 0;
    std::uint16_t game = 0;
};

// Polls for up to ten seconds and returns nothing if the file never holds both entries.
std::optional<Ports> wait_port_file(const fs::path& path) {
    std::optional<Ports> ports;
    test::wait_until([&] {
        std::ifstream in(path);
        std::string auth, game;
        if (!(in >> auth >> game)) return false;
        // `rfind` at position 0 is a starts-with test.
        if (auth.rfind("auth_port=", 0) != 0 || game.rfind("game_port=", 0) != 0) return false;
        // Both prefixes are ten characters long, so "auth_port=2125" leaves "2125".
        ports = Ports{static_cast<std::uint16_t>(std::stoi(auth.substr(10))),
                      static_cast<std::uint16_t>(std::stoi(game.substr(10)))};
        return true;
    }, 10s);
    return ports;
}

TEST(TestserverProcess, RunsTheRoadAndStopsOnSigtermWithoutLeakingSecrets) {
    // Unusual enough that finding it in the output can only mean the server printed it.
    const std::string password = "hunter2-not-printed";
    TestserverProcess server({"--auth-port", "0", "--game-port", "0", "--port-file", "{port_file}"});
    const auto ports = wait_port_file(server.port_file());
    ASSERT_TRUE(ports) << server.output();
    EXPECT_EQ(ports->auth % 2, 1);
    // Compares the whole file, so any extra text would fail too.
    EXPECT_EQ(read_file(server.port_file()),
              "auth_port=" + std::to_string(ports->auth) + "\ngame_port=" + std::to_string(ports->game) + "\n");

    std::string token;
    {
        test::AccountClient account;
        account.task().start_auth("127.0.0.1:" + std::to_string(ports->auth), "127.0.0.1", false);
        account.send(AccountRequest::Signup{"Proc", password, "test@example.invalid"});
        ASSERT_TRUE(account.expect<AccountResponse::AccountCreated>());
        // The log-in is in upper case, yet the zone below must show "Proc" as signed up.
        account.send(AccountRequest::Login{"PROC", password});
        ASSERT_TRUE(account.expect<AccountResponse::LoginOk>());
        account.send(AccountRequest::RequestZoneToken{200});
        auto granted = account.expect<AccountResponse::ZoneToken>();
        ASSERT_TRUE(granted);
        token = granted->token;
    }
    {
        test::ZoneClient zone;
        zone.task().start_game("127.0.0.1:" + std::to_string(ports->game));
        zone.send(ClientMsg::ZoneLogin{token});
        auto self = zone.wait_for<ServerMsg::PlayerJoined>();
        ASSERT_TRUE(self);
        EXPECT_EQ(self->name, "Proc");
        EXPECT_EQ(self->player_id, 100001u);
    }

    // Let the last session's end be printed, then stop.
    test::wait_until([&] { return server.output().find("zone #1 ended") != std::string::npos; });
    const auto sent = std::chrono::steady_clock::now();
    server.signal(SIGTERM);
    const auto code = server.wait_exit(5s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);

    // Read after the exit, so the output is final and the searches for secrets cover all of it.
    const std::string output = server.output();
    EXPECT_NE(output.find("vx_testserver: account 127.0.0.1:" + std::to_string(ports->auth) + " zone 127.0.0.1:" +
                          std::to_string(ports->game) + "\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("joined \"Proc\" as player 100001"), std::string::npos) << output;
    EXPECT_EQ(output.find(password), std::string::npos) << output;
    EXPECT_EQ(output.find(token), std::string::npos) << output;
}

TEST(TestserverProcess, TakesAProfileByNameWithSingleKnobsOnTop) {
    // Each option shows up in a different reply: the profile in the empty object list, the start
    // mode in TrackerDocked, the funds in the log-in, and the override in the price paid.
    TestserverProcess server({"--auth-port", "0", "--game-port", "0", "--port-file", "{port_file}", "--profile",
                              "no-stations", "--start", "docked", "--funds", "100", "--override",
                              "HangarBuyShip:price=5"});
    const auto ports = wait_port_file(server.port_file());
    ASSERT_TRUE(ports) << server.output();
    std::string token;
    {
        test::AccountClient account;
        account.task().start_auth("127.0.0.1:" + std::to_string(ports->auth), "127.0.0.1", false);
        account.send(AccountRequest::Signup{"Knob", "pw", "test@example.invalid"});
        ASSERT_TRUE(account.expect<AccountResponse::AccountCreated>());
        account.send(AccountRequest::Login{"Knob", "pw"});
        auto ok = account.expect<AccountResponse::LoginOk>();
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->account.funds, 100);
        account.send(AccountRequest::RequestZoneToken{200});
        auto granted = account.expect<AccountResponse::ZoneToken>();
        ASSERT_TRUE(granted);
        token = granted->token;
    }
    test::ZoneClient zone;
    zone.task().start_game("127.0.0.1:" + std::to_string(ports->game));
    zone.send(ClientMsg::ZoneLogin{token});
    // `wait_for` skips the welcome that comes before the zone info.
    auto info = zone.wait_for<ServerMsg::ZoneInfo>();
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->objects.empty());
    EXPECT_TRUE(zone.wait_for<ServerMsg::TrackerDocked>());
    zone.send(ClientMsg::HangarBuyShip{"human_hornet", 1});
    auto set = zone.expect<ServerMsg::HangarSlotSet>();
    ASSERT_TRUE(set);
    // 100 of starting funds less the overridden price of 5, so both options must have worked.
    EXPECT_EQ(set->funds, 95);
    server.signal(SIGTERM);
    // Compares an optional with 0, so a timeout, which gives no value, fails as well.
    EXPECT_EQ(server.wait_exit(5s), 0);
}

TEST(TestserverProcess, RefusesWhatItCannotDoWithExitTwo) {
    // Stays up through the loop to keep its port occupied for the "taken port" case.
    TestserverProcess first({"--auth-port", "0", "--game-port", "0", "--port-file", "{port_file}", "--quiet"});
    const auto ports = wait_port_file(first.port_file());
    ASSERT_TRUE(ports);
    // This port is odd, so that case is not refused for an even account port instead.
    const std::string taken = std::to_string(ports->auth);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    };
    // Each message is a fragment looked for anywhere in the output. The one for the taken port
    // stops at the colon, since the system's own error text follows. 70000 is a bad number because
    // ports end at 65535.
    const std::vector<Case> cases = {
        {"taken port", {"--auth-port", taken, "--game-port", "0"},
         "vx_testserver: cannot listen on 127.0.0.1:" + taken + ": "},
        {"even account port", {"--auth-port", "2124"}, "usage: vx_testserver"},
        {"unknown option", {"--bogus"}, "usage: vx_testserver"},
        {"bad number", {"--game-port", "70000"}, "usage: vx_testserver"},
        {"bad start", {"--start", "sideways"}, "usage: vx_testserver"},
        {"missing value", {"--zone-id"}, "usage: vx_testserver"},
        {"unknown profile", {"--profile", "nonesuch"}, "vx_testserver: unknown profile 'nonesuch'"},
        {"bad stations", {"--stations", "maybe"}, "--stations takes on or off"},
        {"override of an unknown request", {"--override", "Teleport:ignore"}, "unknown zone request 'Teleport'"},
        {"override with an unknown error", {"--override", "HangarSellShip:refuse=Oops"}, "unknown error code 'Oops'"},
        {"override picking request 0", {"--override", "HangarSellShip:ignore@0"}, "request number from 1"},
        {"trade price without a good", {"--trade-price", "=5"}, "--trade-price takes GOOD=N"},
        {"unwritable port file",
         {"--auth-port", "0", "--game-port", "0", "--port-file", "/nonexistent-dir/ports.txt"},
         "vx_testserver: cannot write the port file /nonexistent-dir/ports.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestserverProcess process(c.args);
        // A server that accepted the arguments would keep running, so the wait would end without a
        // code and the assertion below would fail.
        const auto code = process.wait_exit(10s);
        ASSERT_TRUE(code.has_value());
        // Also tells a refusal from a program that could not be started, which gives 127.
        EXPECT_EQ(*code, 2);
        const std::string output = process.output();
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        if (std::string(c.name) == "taken port") {
            EXPECT_NE(output.find("(--auth-port 0 picks a free port)"), std::string::npos) << output;
        }
    }
    // SIGINT must stop the server as cleanly as SIGTERM does in the other tests.
    first.signal(SIGINT);
    EXPECT_EQ(first.wait_exit(5s), 0);
}

}  // namespace
}  // namespace vx
