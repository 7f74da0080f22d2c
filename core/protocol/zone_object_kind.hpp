#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "core/protocol/wire_fields.hpp"

namespace vx {

// What a fixed zone object is. Only a navigation point carries data, the
// zone it leads to. The alternative's name is the object type text the
// world is given.
struct ZoneObjectKind {
    struct Starbase {
        VX_WIRE_RECORD(Starbase)
    };
    struct Planet {
        VX_WIRE_RECORD(Planet)
    };
    struct TeamBase {
        VX_WIRE_RECORD(TeamBase)
    };
    struct Asteroid {
        VX_WIRE_RECORD(Asteroid)
    };
    struct NavPoint {
        std::string destination;
        VX_WIRE_RECORD(NavPoint, destination)
    };

    using Variant = std::variant<Starbase, Planet, TeamBase, Asteroid, NavPoint>;
    static_assert(std::variant_size_v<Variant> == 5);

    Variant value;

    // "Starbase", "Planet", "TeamBase", "Asteroid" or "NavPoint".
    std::string_view type_text() const;
    // A navigation point's destination; empty for the other kinds.
    std::string_view destination() const;

    bool operator==(const ZoneObjectKind&) const = default;
};

}  // namespace vx
