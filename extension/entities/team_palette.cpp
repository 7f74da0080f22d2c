/*
 * Finds a team's colour by a linear search of a small table, with one fixed colour when no row
 * matches.
 */
#include "extension/entities/team_palette.hpp"

namespace vx {

namespace {

struct TeamColor {
    std::int64_t team;
    engine::Color color;
};

// Rows are matched by number, not position, so 255 needs no filler rows.
constexpr TeamColor kPalette[] = {
    {1, {0.2f, 0.6f, 1.0f, 1.0f}},
    {2, {1.0f, 0.3f, 0.2f, 1.0f}},
    {3, {0.7f, 0.2f, 0.8f, 1.0f}},
    {255, {0.5f, 0.5f, 0.5f, 1.0f}},
};

constexpr engine::Color kUnknownTeam{1.0f, 1.0f, 0.0f, 1.0f};

}  // namespace

engine::Color team_color(std::int64_t team) {
    for (const TeamColor& entry : kPalette) {
        if (entry.team == team) return entry.color;
    }
    return kUnknownTeam;
}

}  // namespace vx
