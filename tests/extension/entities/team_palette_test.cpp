// The team palette: the three factions and the neutral team have their
// colours; every other value, 0 and out-of-byte values included, is yellow.

#include <gtest/gtest.h>

#include <cstdint>

#include "extension/entities/team_palette.hpp"

namespace vx {
namespace {

TEST(TeamPalette, ColoursByTeam) {
    struct Row {
        std::int64_t team;
        engine::Color color;
    };
    const engine::Color yellow{1.0f, 1.0f, 0.0f, 1.0f};
    const Row rows[] = {
        {1, {0.2f, 0.6f, 1.0f, 1.0f}}, {2, {1.0f, 0.3f, 0.2f, 1.0f}}, {3, {0.7f, 0.2f, 0.8f, 1.0f}},
        {255, {0.5f, 0.5f, 0.5f, 1.0f}}, {0, yellow},  {4, yellow},
        {254, yellow},                   {-1, yellow}, {256 + 1, yellow},
        {511, yellow},
    };
    for (const Row& row : rows) {
        const engine::Color c = team_color(row.team);
        EXPECT_EQ(c.r, row.color.r) << "team " << row.team;
        EXPECT_EQ(c.g, row.color.g) << "team " << row.team;
        EXPECT_EQ(c.b, row.color.b) << "team " << row.team;
        EXPECT_EQ(c.a, 1.0f) << "team " << row.team;
    }
}

}  // namespace
}  // namespace vx
