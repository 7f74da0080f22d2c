#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/protocol/wire_result.hpp"
#include "core/protocol/wire_writer.hpp"
#include "core/state/world_state.hpp"

namespace vx {

// The complete state of a zone as the zone server sends it inside one
// `ServerMsg::WorldSnapshot`: the zone state's ten fields in declaration
// order, every nested record likewise field by field, with nothing between
// them. A snapshot decodes in one piece into a fresh zone state or not at
// all; the caller swaps its whole state for the decoded one.
//
// The decoder checks the encoding only, never relations between fields (a
// buffer's head against its samples, a slot index against the specials, a
// drone's owner against the ships present, definition ids against the
// registry; see `WorldState::unknown_definition_ids` for the last).
class WorldSnapshot {
  public:
    // A new zone state from the start of `bytes`; whatever follows the last
    // field is not looked at. On failure only the first error comes back.
    static WireResult<WorldState> deserialize(std::span<const std::uint8_t> bytes);

    // The state in the same layout, for test tools and loopback servers.
    // Map entries come out in the map's own (arbitrary) order.
    static std::vector<std::uint8_t> serialize(const WorldState& world);
    static void serialize_into(WireWriter& writer, const WorldState& world);

    // The state as text, for logs and test failures.
    static std::string to_text(const WorldState& world);
};

}  // namespace vx
