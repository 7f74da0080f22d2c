#pragma once

#include <optional>
#include <string>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"

namespace vx {

// The first id of a loadout that no ship could be built with, as a short
// text ("unknown shield 'x'"), or none when the core can build and tick a
// ship from it. The hull must be known; every other mount may be empty (it
// then fits nothing, or the default gun), and a non-empty id must name a
// definition of its kind. The cargo is not looked at: no ship reads it.
std::optional<std::string> loadout_fault(const DefRegistry& registry, const ShipLoadout& loadout);

}  // namespace vx
