// The boundary's exception describers: the library's describer gives the
// core abort's message and place; without one the engine reports what() and
// no place; describers are added once and removed by identity.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/util/abort.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/output/output_capture.hpp"
#include "extension/core_abort_hook.hpp"

namespace {

using engine::EngineBoundary;

TEST(BoundaryDescriberTest, CoreAbortsCarryTheirPlaceOnlyWithTheDescriber) {
    engine::OutputCapture out;
    const auto abort = [] { vx::core_abort("Invalid definition ID.", "core/def/registry.cpp", 42); };
    ASSERT_TRUE(EngineBoundary::has_exception_describer(&vx::describe_core_abort));
    EXPECT_FALSE(EngineBoundary::run("VxWorld::add_ship", abort));

    vx::remove_core_abort_hook();
    EXPECT_FALSE(EngineBoundary::run("VxWorld::add_ship", abort));
    vx::install_core_abort_hook();
    vx::install_core_abort_hook();  // a second add changes nothing

    const std::vector<engine::OutputRecord> records = out->records();
    ASSERT_EQ(records.size(), 2u);
    for (const engine::OutputRecord& record : records)
        EXPECT_EQ(record.message, "VxWorld::add_ship: Invalid definition ID.");
    EXPECT_EQ(records[0].file, "core/def/registry.cpp");
    EXPECT_EQ(records[0].line, 42);
    EXPECT_EQ(records[1].file, "");
    EXPECT_EQ(records[1].line, 0);

    // Other exceptions pass the describer by and keep their what().
    EXPECT_FALSE(EngineBoundary::run("VxWorld::tick", [] { throw std::out_of_range("slot 9"); }));
    EXPECT_EQ(out->errors().back(), "VxWorld::tick: slot 9");
    vx::remove_core_abort_hook();
    EXPECT_FALSE(EngineBoundary::has_exception_describer(&vx::describe_core_abort));
    vx::install_core_abort_hook();
}

}  // namespace
