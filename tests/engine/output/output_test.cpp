// The engine output: capture for tests and the standard-error fallback.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/output/output_capture.hpp"

namespace enginetest {
namespace {

using ::testing::ElementsAre;

TEST(OutputTest, FallsBackToStandardErrorWithoutASink) {
    // Installing a sink returns the one it replaces, which goes back in before the checks so that
    // later tests still have it.
    std::shared_ptr<engine::OutputSink> previous = engine::OutputSink::install(nullptr);
    ::testing::internal::CaptureStderr();
    engine::print("[undock] hello");
    engine::push_warning("auth_bridge: channel closed, message dropped");
    engine::push_error("boom");
    std::string text = ::testing::internal::GetCapturedStderr();
    engine::OutputSink::install(previous);
    EXPECT_EQ(text,
              "[undock] hello\n"
              "[print_warning] auth_bridge: channel closed, message dropped\n"
              "[print_error] boom\n");
}

TEST(OutputTest, CaptureKeepsLevelsAndLocations) {
    engine::OutputCapture out;
    engine::print("a");
    // Keep this call and the next statement on adjacent lines, because the expected line number is
    // worked out as one less than that statement's own.
    engine::push_warning("b");
    int line = __LINE__ - 1;
    {
        engine::OutputCapture inner;  // nests and restores
        engine::push_error("hidden");
    }
    // The inner capture is gone by now, so this error reaches the outer one, which never sees
    // "hidden".
    engine::push_error("c");
    EXPECT_THAT(out->prints(), ElementsAre("a"));
    EXPECT_THAT(out->warnings(), ElementsAre("b"));
    EXPECT_THAT(out->errors(), ElementsAre("c"));
    std::vector<engine::OutputRecord> records = out->records();
    // Records keep call order across levels, so index 1 is the warning "b".
    EXPECT_EQ(records[1].line, line);
    EXPECT_THAT(records[1].file, ::testing::EndsWith("output_test.cpp"));
    EXPECT_TRUE(records[0].file.empty());
}

}  // namespace
}  // namespace enginetest
