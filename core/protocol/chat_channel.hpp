#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "core/protocol/wire_fields.hpp"

namespace vx {

// The channel of a chat line, sent with every chat message in both
// directions. A private line names the other player. The alternative's
// name is also the channel label the client shows.
struct ChatChannel {
    struct Global {
        VX_WIRE_RECORD(Global)
    };
    struct Private {
        std::uint64_t player_id = 0;
        VX_WIRE_RECORD(Private, player_id)
    };
    struct Team {
        VX_WIRE_RECORD(Team)
    };
    struct Squad {
        VX_WIRE_RECORD(Squad)
    };
    struct Arena {
        VX_WIRE_RECORD(Arena)
    };
    struct War {
        VX_WIRE_RECORD(War)
    };
    struct Staff {
        VX_WIRE_RECORD(Staff)
    };

    using Variant = std::variant<Global, Private, Team, Squad, Arena, War, Staff>;
    static_assert(std::variant_size_v<Variant> == 7);

    Variant value;

    // "Global", "Private", "Team", ...
    std::string_view label() const;

    bool operator==(const ChatChannel&) const = default;
};

}  // namespace vx
