/*
 * Lists the ids in a zone state that the registry cannot resolve, without changing either. The
 * walk goes through ships, stations and then projectiles, handing each id with its expected kind
 * to one collector. The collector looks the id up, drops repeats and keeps the misses in the order
 * met, so the same state and registry give the same list.
 */
#include "core/state/unknown_definition_id.hpp"

#include <set>
#include <utility>

#include "core/def/registry.hpp"
#include "core/state/world_state.hpp"

namespace vx {

// The view points at a string literal, so it stays valid for the whole run of the program.
std::string_view UnknownDefinitionId::kind_name(Kind kind) {
    switch (kind) {
        case Kind::Ship:
            return "ship";
        case Kind::Shield:
            return "shield";
        case Kind::Capacitor:
            return "capacitor";
        case Kind::Generator:
            return "generator";
        case Kind::Gun:
            return "gun";
        case Kind::Missile:
            return "missile";
        case Kind::Special:
            return "special";
        case Kind::Station:
            return "station";
        case Kind::Weapon:
            return "weapon";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "?";
}

namespace {

using Kind = UnknownDefinitionId::Kind;

// Collects the misses, each (kind, id) once in the order first met: a
// hostile snapshot may repeat one bad id in every record it holds.
class MissCollector {
  public:
    explicit MissCollector(const DefRegistry& registry) : registry_(registry) {}

    void check(Kind kind, std::string_view id) {
        // The lookup goes first, so only misses enter seen_, and emplace reports whether the pair
        // is new. The kind is part of the key: one id missing both as a Gun and as a Weapon gives
        // two entries.
        if (!known(kind, id) && seen_.emplace(kind, id).second)
            misses_.push_back({kind, std::string(id)});
    }

    void check_ship(const Ship& ship) {
        check(Kind::Ship, ship.ship_def_id);
        // An empty system mount fits nothing, which the tick handles.
        if (!ship.shield_id.empty()) check(Kind::Shield, ship.shield_id);
        if (!ship.capacitor_id.empty()) check(Kind::Capacitor, ship.capacitor_id);
        if (!ship.generator_id.empty()) check(Kind::Generator, ship.generator_id);
        // Entries in these lists get no exemption for an empty id: it is looked up like any other.
        for (const GunMount& gun : ship.guns) check(Kind::Gun, gun.gun_id);
        for (const GunMount& turret : ship.turrets) check(Kind::Gun, turret.gun_id);
        for (const MissileRack& rack : ship.racks) check(Kind::Missile, rack.missile_id);
        for (const SpecialSlot& slot : ship.specials) check(Kind::Special, slot.special_id);
        // Held apart from the slots, so it is checked by itself; if it repeats a slot's missing
        // id, the pair is still reported once.
        if (ship.active_special) check(Kind::Special, *ship.active_special);
    }

    void check_station(const Station& station) {
        check(Kind::Station, station.def_id);
        // Unlike a ship's, a station's shield id is looked up even when it is empty.
        check(Kind::Shield, station.shield_id);
        for (const GunMount& turret : station.turrets) check(Kind::Gun, turret.gun_id);
        for (const MissileRack& rack : station.racks) check(Kind::Missile, rack.missile_id);
    }

    // Moves the list out, so it is to be called once, after the last check.
    std::vector<UnknownDefinitionId> take() { return std::move(misses_); }

  private:
    bool known(Kind kind, std::string_view id) const {
        switch (kind) {
            case Kind::Ship:
                return registry_.find_ship(id) != nullptr;
            case Kind::Shield:
                return registry_.find_shield(id) != nullptr;
            case Kind::Capacitor:
                return registry_.find_capacitor(id) != nullptr;
            case Kind::Generator:
                return registry_.find_generator(id) != nullptr;
            case Kind::Gun:
                return registry_.find_gun(id) != nullptr;
            case Kind::Missile:
                return registry_.find_missile(id) != nullptr;
            case Kind::Special:
                return registry_.find_special(id) != nullptr;
            case Kind::Station:
                return registry_.find_station(id) != nullptr;
            case Kind::Weapon:
                // A projectile's id does not say which of the three kinds it names, so a match in
                // one of them is enough.
                return registry_.find_gun(id) != nullptr || registry_.find_missile(id) != nullptr ||
                       registry_.find_special(id) != nullptr;
        }
        // A kind outside the enum counts as unknown.
        return false;
    }

    const DefRegistry& registry_;
    // The views borrow the text passed to check, so the world's strings must stay in place while
    // the collector lives. The entries in misses_ own copies and can outlast it.
    std::set<std::pair<Kind, std::string_view>> seen_;
    std::vector<UnknownDefinitionId> misses_;
};

}  // namespace

std::vector<UnknownDefinitionId> WorldState::unknown_definition_ids(
    const DefRegistry& registry) const {
    MissCollector misses(registry);
    for (const Ship& ship : ships) misses.check_ship(ship);
    for (const Station& station : stations) misses.check_station(station);
    // No step resolves a projectile's origin today, but a projectile naming
    // no known weapon cannot have come from this zone's content.
    for (const Projectile& projectile : projectiles) misses.check(Kind::Weapon, projectile.def_id);
    return misses.take();
}

}  // namespace vx
