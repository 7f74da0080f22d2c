#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vx {

// The broad phase of every collision test: buckets a list of points into a
// square grid of equal cells and lists, for a circle, the points in the cells
// its bounding square overlaps. It tests no distances; callers do.
//
// Cells are numbered row by row (cell (cx, cy) is cy * n + cx). A query
// lists rows from low to high y, columns from low to high x and, inside a
// cell, point indices in ascending order; callers that stop at the first hit
// rely on that order. Rebuilding reuses the lists, so a grid kept across
// ticks allocates only when the number of points grows.
class SpatialGrid {
public:
    // An empty grid of n x n cells of the given size. Throws std::bad_alloc
    // when the cells cannot be allocated, including when their number does
    // not fit the 32-bit cell numbers.
    SpatialGrid(std::uint64_t cells_per_side, float cell_size);

    // Buckets the points; point i of `positions` lands in the cell that
    // contains it, or in none when it lies outside the grid.
    void rebuild(std::span<const std::pair<float, float>> positions);

    // Replaces the contents of `out` with the indices of the points in the
    // cells that the square [x - radius, x + radius] x [y - radius, y + radius]
    // overlaps, clamped to the grid.
    void query(float x, float y, float radius, std::vector<std::uint32_t>& out) const;

    std::uint64_t cells_per_side() const { return cells_per_side_; }
    std::uint64_t cell_count() const { return cell_count_; }
    float cell_size() const { return cell_size_; }
    float inv_cell_size() const { return inv_cell_size_; }
    std::span<const std::uint32_t> cell_counts() const { return cell_counts_; }
    std::span<const std::uint32_t> cell_starts() const { return cell_starts_; }

private:
    std::uint64_t cells_per_side_;
    std::uint64_t cell_count_;
    float cell_size_;
    float inv_cell_size_;
    std::vector<std::uint32_t> cell_counts_;
    std::vector<std::uint32_t> cell_starts_;
    std::vector<std::uint32_t> items_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending_;
};

}  // namespace vx
