#pragma once

#include <cstdint>
#include <string>

#include "core/def/identities.hpp"
#include "core/protocol/identity_wire.hpp"
#include "core/protocol/wire_fields.hpp"
#include "core/protocol/zone_object_kind.hpp"

namespace vx {

// One fixed object of a zone (planet, asteroid, navigation point, base), as
// the zone description lists it.
struct ZoneObject {
    BaseId id;
    std::string name;
    ZoneObjectKind obj_type;
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t level = 0;
    std::uint8_t team = 0;
    VX_WIRE_RECORD(ZoneObject, id, name, obj_type, x, y, level, team)
};

}  // namespace vx
