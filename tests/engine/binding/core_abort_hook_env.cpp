// The engine tests raise the game core's abort through the boundary. In a
// run of the game the extension adds the abort's describer when it loads;
// this binary adds the same one for all its tests.

#include <gtest/gtest.h>

#include "extension/core_abort_hook.hpp"

namespace {

class CoreAbortHook : public ::testing::Environment {
  public:
    void SetUp() override { vx::install_core_abort_hook(); }
    void TearDown() override { vx::remove_core_abort_hook(); }
};

[[maybe_unused]] ::testing::Environment* const kCoreAbortHook =
    ::testing::AddGlobalTestEnvironment(new CoreAbortHook);

}  // namespace
