/*
 * Forwards each snapshot operation to the generic wire templates, instantiated here for the zone
 * state; the field lists they walk come from zone_state_wire.hpp, so that include must stay.
 */
#include "core/protocol/world_snapshot.hpp"

#include "core/protocol/wire_codec.hpp"
#include "core/protocol/wire_text.hpp"
#include "core/protocol/zone_state_wire.hpp"

namespace vx {

WireResult<WorldState> WorldSnapshot::deserialize(std::span<const std::uint8_t> bytes) {
    return wire_decode<WorldState>(bytes);
}

std::vector<std::uint8_t> WorldSnapshot::serialize(const WorldState& world) {
    return wire_encode(world);
}

void WorldSnapshot::serialize_into(WireWriter& writer, const WorldState& world) {
    // Nothing here clears the writer first.
    wire_write(writer, world);
}

std::string WorldSnapshot::to_text(const WorldState& world) {
    return wire_text(world);
}

}  // namespace vx
