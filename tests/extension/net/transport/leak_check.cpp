// Fails every test that leaves a thread or a socket of the process behind:
// the runtime, the tasks and the test server must all be gone by the end of
// the test.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

struct ProcessCounts {
    int threads = 0;
    int sockets = 0;
};

ProcessCounts count_now() {
    namespace fs = std::filesystem;
    ProcessCounts counts;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/self/task", error)) {
        (void)entry;
        ++counts.threads;
    }
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        const auto target = fs::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with("socket:")) ++counts.sockets;
    }
    return counts;
}

class LeakCheck : public testing::EmptyTestEventListener {
    // Sanitizer runtimes start a helper thread of their own with the
    // process's first thread; have it running before any baseline is taken.
    void OnTestProgramStart(const testing::UnitTest&) override { std::thread([] {}).join(); }

    void OnTestStart(const testing::TestInfo&) override { before_ = count_now(); }

    void OnTestEnd(const testing::TestInfo&) override {
        // A joined thread can take a moment to leave /proc.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        ProcessCounts after = count_now();
        while ((after.threads > before_.threads || after.sockets > before_.sockets) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            after = count_now();
        }
        EXPECT_LE(after.threads, before_.threads) << "the test left threads behind";
        EXPECT_LE(after.sockets, before_.sockets) << "the test left sockets behind";
    }

    ProcessCounts before_;
};

// GoogleTest takes ownership of appended listeners.
const bool kRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new LeakCheck);
    return true;
}();

}  // namespace
