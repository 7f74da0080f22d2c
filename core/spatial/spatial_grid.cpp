#include "core/spatial/spatial_grid.hpp"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/util/math.hpp"

namespace vx {

namespace {

// Cell numbers are 32-bit, so a grid may have at most 2^32 cells.
constexpr std::uint64_t kMaxCells = std::uint64_t{1} << 32;

std::uint64_t checked_cell_count(std::uint64_t n) {
    if (n != 0 && n > kMaxCells / n) throw std::bad_alloc();
    return n * n;
}

}  // namespace

SpatialGrid::SpatialGrid(std::uint64_t cells_per_side, float cell_size)
    : cells_per_side_(cells_per_side),
      cell_count_(checked_cell_count(cells_per_side)),
      cell_size_(cell_size),
      inv_cell_size_(1.0f / cell_size),
      cell_counts_(static_cast<std::size_t>(cell_count_), 0),
      cell_starts_(static_cast<std::size_t>(cell_count_), 0) {}

void SpatialGrid::rebuild(std::span<const std::pair<float, float>> positions) {
    // `items` never shrinks: entries past this rebuild's points are stale but
    // unreachable, since every cell's range is bounded by its count.
    if (items_.size() < positions.size()) items_.resize(positions.size(), 0);
    std::fill(cell_counts_.begin(), cell_counts_.end(), 0u);
    pending_.clear();

    // At most 2^16 per side (the constructor checked), so this cannot overflow.
    const auto n = static_cast<std::int64_t>(cells_per_side_);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto [x, y] = positions[i];
        const std::int64_t cx = saturating_cast<std::int32_t>(x * inv_cell_size_);
        const std::int64_t cy = saturating_cast<std::int32_t>(y * inv_cell_size_);
        if (cx < 0 || cx >= n || cy < 0 || cy >= n) continue;
        const auto cell = static_cast<std::uint32_t>(cy * n + cx);
        ++cell_counts_[cell];
        pending_.emplace_back(cell, static_cast<std::uint32_t>(i));
    }

    std::uint32_t running = 0;
    for (std::size_t c = 0; c < cell_counts_.size(); ++c) {
        cell_starts_[c] = running;
        running += cell_counts_[c];
    }

    // Counting sort. The counts double as the per-cell cursors: they are
    // zeroed and counted up again while placing, ending where they started.
    std::fill(cell_counts_.begin(), cell_counts_.end(), 0u);
    for (const auto& [cell, index] : pending_) {
        items_[cell_starts_[cell] + cell_counts_[cell]] = index;
        ++cell_counts_[cell];
    }
}

void SpatialGrid::query(float x, float y, float radius, std::vector<std::uint32_t>& out) const {
    out.clear();
    const std::int64_t x0 =
        saturating_cast<std::int32_t>(std::floor((x - radius) * inv_cell_size_));
    const std::int64_t y0 =
        saturating_cast<std::int32_t>(std::floor((y - radius) * inv_cell_size_));
    const std::int64_t x1 =
        saturating_cast<std::int32_t>(std::floor((x + radius) * inv_cell_size_));
    const std::int64_t y1 =
        saturating_cast<std::int32_t>(std::floor((y + radius) * inv_cell_size_));
    if (y1 < y0 || x1 < x0) return;

    // Only cells inside the grid can hold points, so the ranges are clamped
    // before looping: infinite or huge inputs saturate to the 32-bit limits,
    // and walking those ranges cell by cell would practically never end.
    const auto n = static_cast<std::int64_t>(cells_per_side_);
    const std::int64_t row_first = std::max<std::int64_t>(y0, 0);
    const std::int64_t row_last = std::min<std::int64_t>(y1, n - 1);
    const std::int64_t col_first = std::max<std::int64_t>(x0, 0);
    const std::int64_t col_last = std::min<std::int64_t>(x1, n - 1);
    for (std::int64_t cy = row_first; cy <= row_last; ++cy) {
        for (std::int64_t cx = col_first; cx <= col_last; ++cx) {
            const auto cell = static_cast<std::size_t>(cy * n + cx);
            const std::uint32_t start = cell_starts_[cell];
            out.insert(out.end(), items_.begin() + start,
                       items_.begin() + start + cell_counts_[cell]);
        }
    }
}

}  // namespace vx
