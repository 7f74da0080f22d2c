#pragma once

#include <cstddef>
#include <cstdint>

namespace vx {

// A drone found in the ship list, with the id of the ship that owns it.
struct OwnedDrone {
    std::size_t index = 0;  // in the ship list
    std::uint64_t owner_id = 0;

    bool operator==(const OwnedDrone&) const = default;
};

}  // namespace vx
