#include "core/spatial/spatial_grid.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace vx {
namespace {

using Points = std::vector<std::pair<float, float>>;
using Indices = std::vector<std::uint32_t>;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Indices query(const SpatialGrid& grid, float x, float y, float r) {
    Indices out{999};  // the query must clear what the caller left in it
    grid.query(x, y, r, out);
    return out;
}

TEST(SpatialGrid, NewGridHasZeroedCells) {
    SpatialGrid grid(26, 200.0f);
    EXPECT_EQ(grid.cells_per_side(), 26u);
    EXPECT_EQ(grid.cell_count(), 676u);
    EXPECT_EQ(grid.cell_size(), 200.0f);
    EXPECT_EQ(grid.inv_cell_size(), 1.0f / 200.0f);
    EXPECT_EQ(grid.cell_counts().size(), 676u);
    EXPECT_EQ(grid.cell_starts().size(), 676u);
    EXPECT_EQ(query(grid, 100.0f, 100.0f, 1000.0f), Indices{});
}

TEST(SpatialGrid, QueryListsCellsRowMajorAndIndicesAscendingInACell) {
    SpatialGrid grid(4, 10.0f);
    const Points points = {
        {35.0f, 35.0f},  // 0: cell (3, 3)
        {5.0f, 15.0f},   // 1: cell (0, 1)
        {15.0f, 5.0f},   // 2: cell (1, 0)
        {6.0f, 16.0f},   // 3: cell (0, 1)
        {5.0f, 5.0f},    // 4: cell (0, 0)
        {1.0f, 19.0f},   // 5: cell (0, 1)
    };
    grid.rebuild(points);
    EXPECT_EQ(grid.cell_counts()[4], 3u);  // cell (0, 1) is number 1 * 4 + 0
    EXPECT_EQ(grid.cell_starts()[4], 2u);  // after cells 0 and 1 with one point each

    // Rows from low y, columns from low x, ascending indices within a cell:
    // (0,0) 4, (1,0) 2, (0,1) 1 3 5.
    EXPECT_EQ(query(grid, 10.0f, 10.0f, 9.0f), (Indices{4, 2, 1, 3, 5}));
    EXPECT_EQ(query(grid, 0.0f, 0.0f, 100.0f), (Indices{4, 2, 1, 3, 5, 0}));
    EXPECT_EQ(query(grid, 35.0f, 35.0f, 0.0f), (Indices{0}));
}

TEST(SpatialGrid, PointsOutsideTheGridAreSkipped) {
    SpatialGrid grid(26, 200.0f);
    const Points points = {
        {5200.0f, 100.0f},                      // exactly n * cell size: outside
        {100.0f, 5200.0f},                      // outside on y
        {-250.0f, 100.0f},                      // column -1
        {kInf, 100.0f},                         // saturates far outside
        {100.0f, -kInf},   {5199.0f, 5199.0f},  // the last cell
    };
    grid.rebuild(points);
    EXPECT_EQ(query(grid, 2600.0f, 2600.0f, kInf), (Indices{5}));
}

TEST(SpatialGrid, SlightlyNegativeCoordinateTruncatesIntoColumnZero) {
    SpatialGrid grid(4, 10.0f);
    grid.rebuild(Points{{-5.0f, 5.0f}});
    // Bucketing truncates toward zero, the query floors: a square starting
    // at the point's own x looks at column -1 only and misses it.
    EXPECT_EQ(query(grid, -5.0f, 5.0f, 0.0f), Indices{});
    EXPECT_EQ(query(grid, -5.0f, 5.0f, 5.0f), (Indices{0}));
}

TEST(SpatialGrid, NanCoordinatesMeanIndexZero) {
    SpatialGrid grid(4, 10.0f);
    const Points points = {
        {kNan, 25.0f},   // 0: column 0, row 2
        {25.0f, kNan},   // 1: column 2, row 0
        {kNan, kNan},    // 2: cell (0, 0)
        {25.0f, 25.0f},  // 3
    };
    grid.rebuild(points);
    EXPECT_EQ(query(grid, 5.0f, 25.0f, 1.0f), (Indices{0}));
    EXPECT_EQ(query(grid, 25.0f, 5.0f, 1.0f), (Indices{1}));
    // A NaN centre coordinate looks only at index 0 on that axis.
    EXPECT_EQ(query(grid, kNan, 25.0f, 1.0f), (Indices{0}));
    EXPECT_EQ(query(grid, 25.0f, kNan, 1.0f), (Indices{1}));
    // A NaN radius looks at cell (0, 0) only.
    EXPECT_EQ(query(grid, 25.0f, 25.0f, kNan), (Indices{2}));
}

TEST(SpatialGrid, NegativeRadiusFindsNothing) {
    SpatialGrid grid(4, 10.0f);
    grid.rebuild(Points{{15.0f, 15.0f}});
    EXPECT_EQ(query(grid, 15.0f, 15.0f, -20.0f), Indices{});
    EXPECT_EQ(query(grid, 15.0f, 15.0f, -kInf), Indices{});
}

TEST(SpatialGrid, InfiniteOrHugeQueriesReturnAtOnce) {
    SpatialGrid grid(26, 200.0f);
    Points points;
    for (int i = 0; i < 26; ++i) points.emplace_back(static_cast<float>(i) * 200.0f + 1.0f, 1.0f);
    grid.rebuild(points);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(query(grid, 0.0f, 0.0f, kInf).size(), 26u);
    EXPECT_EQ(query(grid, 0.0f, 0.0f, 3e38f).size(), 26u);
    EXPECT_EQ(query(grid, -kInf, 0.0f, 10.0f), Indices{});  // a row that starts far left, ends left
    EXPECT_EQ(query(grid, kInf, 0.0f, 10.0f), Indices{});   // entirely beyond the right edge
    // x - r is exactly 0 and x + r saturates: the whole grid.
    EXPECT_EQ(query(grid, 1e30f, 1e30f, 1e30f).size(), 26u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

TEST(SpatialGrid, RebuildWithFewerPointsNeverReturnsStaleEntries) {
    SpatialGrid grid(4, 10.0f);
    grid.rebuild(Points{{5.0f, 5.0f}, {6.0f, 6.0f}, {7.0f, 7.0f}, {35.0f, 35.0f}});
    grid.rebuild(Points{{35.0f, 35.0f}});
    EXPECT_EQ(query(grid, 0.0f, 0.0f, 100.0f), (Indices{0}));
    grid.rebuild(Points{});
    EXPECT_EQ(query(grid, 0.0f, 0.0f, 100.0f), Indices{});
}

TEST(SpatialGrid, DegenerateSizes) {
    // Zero cells per side: everything lies outside.
    SpatialGrid empty(0, 200.0f);
    empty.rebuild(Points{{0.0f, 0.0f}});
    EXPECT_EQ(query(empty, 0.0f, 0.0f, kInf), Indices{});

    // One cell, as for a zone of size 0.
    SpatialGrid single(1, 200.0f);
    single.rebuild(Points{{0.0f, 0.0f}, {199.0f, 199.0f}, {200.0f, 0.0f}});
    EXPECT_EQ(query(single, 0.0f, 0.0f, 0.0f), (Indices{0, 1}));

    // More cells than 32-bit cell numbers can name is an allocation failure.
    EXPECT_THROW(SpatialGrid(65537, 1.0f), std::bad_alloc);
    EXPECT_THROW(SpatialGrid(std::numeric_limits<std::uint64_t>::max(), 1.0f), std::bad_alloc);
}

}  // namespace
}  // namespace vx
