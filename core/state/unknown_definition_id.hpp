#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// A definition id held by the zone state that the registry cannot resolve,
// with the kind of definition it was meant to name. A state holding one
// would abort every tick that reaches the lookup, part-way through, so the
// world node refuses a snapshot that holds any (see
// `WorldState::unknown_definition_ids`).
struct UnknownDefinitionId {
    // What the id should have named. `Weapon` is a projectile's origin: a
    // gun, a missile or a special.
    enum class Kind : std::uint8_t {
        Ship,
        Shield,
        Capacitor,
        Generator,
        Gun,
        Missile,
        Special,
        Station,
        Weapon
    };

    Kind kind = Kind::Ship;
    std::string id;

    // "ship", "shield", ... "weapon".
    static std::string_view kind_name(Kind kind);

    bool operator==(const UnknownDefinitionId&) const = default;
};

}  // namespace vx
