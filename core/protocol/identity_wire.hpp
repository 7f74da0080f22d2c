#pragma once

#include "core/def/identities.hpp"
#include "core/protocol/wire_fields.hpp"

// The wire forms of the identities. Plain ids are bare u64 varints; IdOwner
// and CombatId are tagged unions whose variant index is the tag; BaseId and
// FireId are the owner followed by the u32 sequence, byte for byte the same.

namespace vx {

VX_WIRE_RECORD_OF(IdOwner::None);
VX_WIRE_RECORD_OF(IdOwner::Player, id);
VX_WIRE_RECORD_OF(IdOwner::Squad, id);
VX_WIRE_RECORD_OF(IdOwner::Zone, id);

VX_WIRE_RECORD_OF(BaseId, owner, seq);
VX_WIRE_RECORD_OF(FireId, owner, seq);

VX_WIRE_RECORD_OF(CombatId::None);
VX_WIRE_RECORD_OF(CombatId::Player, id);
VX_WIRE_RECORD_OF(CombatId::Station, base);
VX_WIRE_RECORD_OF(CombatId::Ai, id);

}  // namespace vx
