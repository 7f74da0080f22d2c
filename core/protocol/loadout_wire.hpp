#pragma once

#include "core/def/loadout.hpp"
#include "core/protocol/wire_fields.hpp"

// The wire forms of a loadout and its stacks: their fields in declaration
// order. An optional loadout is a presence byte and the loadout.

namespace vx {

VX_WIRE_RECORD_OF(SlotData, def_id, quantity);
VX_WIRE_RECORD_OF(ShipLoadout, ship_def_id, shield_id, capacitor_id, generator_id, guns, turrets,
                  missiles, specials, cargo);

}  // namespace vx
