/*
 * Turns a loadout into a flyable ship, resets that ship for another life, and derives its price
 * and combat identity from the result. Construction resolves the loadout's ids against the
 * registry and copies ids and starting values into the ship, which keeps no reference to the
 * registry, so later calls must be handed it again. Respawning and pricing therefore work from the
 * ids and lists stored in the ship, not from the loadout. The per-special maximum set at
 * construction is what a respawn refills to.
 */
#include "core/state/ship.hpp"

#include <string_view>
#include <utility>

#include "core/def/loadout.hpp"
#include "core/def/loadout_price.hpp"
#include "core/def/registry.hpp"
#include "core/util/rng.hpp"

namespace vx {

namespace {

// Fills a mount point with no gun of its own.
constexpr std::string_view kDefaultGun = "laser";
// Charges of a special stack of quantity 0: unlimited in practice.
constexpr std::uint32_t kUnlimitedCharges = 999;
// A new ship's specials can be used at once.
constexpr float kSpecialReadyTimer = 999.0f;
// A respawned ship's weapons and specials can be used at once.
constexpr float kRespawnReadyTimer = 99.0f;

// The hull decides how many mounts there are: fitted guns beyond the last mount point are dropped,
// and a short list is padded. With three points and fitted guns "a" and "", the mounts carry "a",
// "laser", "laser".
std::vector<GunMount> mounts_for(const std::vector<MountPoint>& points,
                                 const std::vector<std::string>& fitted) {
    std::vector<GunMount> mounts;
    mounts.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        GunMount mount;
        const bool has_gun = i < fitted.size() && !fitted[i].empty();
        mount.gun_id = has_gun ? fitted[i] : std::string(kDefaultGun);
        mount.offset_x = points[i].x;
        mount.offset_y = points[i].y;
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

}  // namespace

// Fields not set here keep their defaults from the class, which is how the heading and speed start
// at 0 and the controller holds its first alternative, Player.
Ship::Ship(std::uint64_t ship_id, ShipKind ship_kind, std::string ship_name, std::uint8_t ship_team,
           const ShipLoadout& loadout, float at_x, float at_y, const DefRegistry& registry)
    : id(ship_id), kind(ship_kind), name(std::move(ship_name)), team(ship_team) {
    const ShipDef& hull = registry.ship(loadout.ship_def_id);
    const ShieldDef& shield_def = registry.fitted_shield(loadout.shield_id);
    const CapacitorDef& capacitor = registry.fitted_capacitor(loadout.capacitor_id);

    guns = mounts_for(hull.gun_mounts, loadout.guns);
    turrets = mounts_for(hull.turret_mounts, loadout.turrets);

    racks.reserve(loadout.missiles.size());
    // An empty missile bank or special mount is none at all.
    for (const SlotData& stack : loadout.missiles) {
        if (stack.def_id.empty()) continue;
        MissileRack rack;
        rack.missile_id = stack.def_id;
        // Unlike a special, a missile stack of quantity 0 stays at 0 rounds.
        rack.ammo = stack.quantity;
        racks.push_back(std::move(rack));
    }

    specials.reserve(loadout.specials.size());
    for (const SlotData& stack : loadout.specials) {
        // Skipping closes the gap, so slot indices follow the fitted specials and not the loadout:
        // with stacks "" and "a", "a" is slot 0.
        if (stack.def_id.empty()) continue;
        SpecialSlot slot;
        slot.special_id = stack.def_id;
        slot.kind = registry.special(stack.def_id).kind;
        slot.count = stack.quantity == 0 ? kUnlimitedCharges : stack.quantity;
        slot.max_count = slot.count;
        slot.timer = kSpecialReadyTimer;
        specials.push_back(std::move(slot));
    }

    ship_def_id = loadout.ship_def_id;
    shield_id = loadout.shield_id;
    capacitor_id = loadout.capacitor_id;
    generator_id = loadout.generator_id;

    x = at_x;
    y = at_y;

    shield = shield_def.capacity;
    structure = hull.max_structure;
    energy = capacitor.capacity;

    drone_slots = 1;
    // Fixed values, so building a ship takes no draw from the random generator; only a respawn
    // does.
    ai.think_timer = 3.0f;
    ai.turn_sign = 1.0f;
    ai.skill = 1.0f;
}

void Ship::respawn(const DefRegistry& registry, float at_x, float at_y, float heading) {
    const ShieldDef& shield_def = registry.fitted_shield(shield_id);
    const CapacitorDef& capacitor = registry.fitted_capacitor(capacitor_id);
    const ShipDef& hull = registry.ship(ship_def_id);

    x = at_x;
    y = at_y;
    angle = heading;
    speed = 0.0f;
    shield = shield_def.capacity;
    structure = hull.max_structure;
    energy = capacitor.capacity;

    for (auto* list : {&guns, &turrets}) {
        for (GunMount& mount : *list) {
            mount.timer = kRespawnReadyTimer;
            mount.interval = 0.0f;
        }
    }
    // The per-bank share of the hull's capacity, not the loadout's rounds.
    const std::uint32_t ammo =
        hull.missile_banks == 0 ? 0u : std::uint32_t{hull.missile_capacity} / hull.missile_banks;
    // The division drops the remainder: a capacity of 10 over 4 banks gives every rack 2 rounds. A
    // hull with no banks gives 0 instead of dividing by zero.
    for (MissileRack& rack : racks) {
        rack.timer = kRespawnReadyTimer;
        rack.interval = 0.0f;
        rack.ammo = ammo;
    }
    for (SpecialSlot& slot : specials) {
        // A stack that began with quantity 0 comes back with 999 charges, because its maximum was
        // stored after the substitution.
        slot.count = slot.max_count;
        slot.timer = kRespawnReadyTimer;
        slot.interval = 0.0f;
    }

    // Slot choices, their timers and the matching flags are cleared together, so no effect of the
    // previous life is left half switched on.
    active_special.reset();
    timed_slot.reset();
    detector_slot.reset();
    rapid_slot.reset();
    lock.reset();
    last_attacker.reset();
    timed_check_timer = 0.0f;
    timed_remaining = 0.0f;
    timed_period = 0.0f;
    detector_check_timer = 0.0f;
    detector_period = 0.0f;
    rapid_check_timer = 0.0f;
    rapid_period = 0.0f;
    hardshield_timer = 0.0f;
    stun_timer = 0.0f;
    disable_timer = 0.0f;
    invuln_timer = 0.0f;
    combat_timer = 0.0f;
    respawn_timer = 0.0f;
    stealth_active = false;
    cloak_active = false;
    detector_active = false;
    rapid_missile_active = false;
    drones_out = false;
    missile_latch = false;
    next_rack = 0;

    // The order of the three draws is fixed: it decides which values a given
    // generator state produces.
    Wyrand& rng = thread_rng();
    const float r1 = rng.next_f32();
    const bool positive_turn = rng.next_bool();
    const float r2 = rng.next_f32();
    // Replacing the whole record returns every AI field not assigned below to its default.
    ai = AiState{};
    ai.life = LifeState::Alive;
    // With r1 = 0.5 the first think comes at 4.5, and with r2 = 0.5 the skill is 1.65.
    ai.think_timer = 3.0f + 3.0f * r1;
    ai.home_x = at_x;
    ai.home_y = at_y;
    ai.turn_sign = positive_turn ? 1.0f : -1.0f;
    ai.skill = 0.8f + 1.7f * r2;

    drone_mode = DroneMode::Follow;
    orbit_phase = 0.0f;
    input = ShipInput{};
}

std::int64_t Ship::loadout_price(const DefRegistry& registry) const {
    // The views borrow the ship's own strings, so the ship must stay unchanged until the price
    // call returns. Mounts filled with the default gun are passed on as "laser" like any fitted
    // gun.
    std::vector<std::string_view> gun_ids;
    gun_ids.reserve(guns.size());
    for (const GunMount& mount : guns) gun_ids.emplace_back(mount.gun_id);
    std::vector<std::string_view> turret_ids;
    turret_ids.reserve(turrets.size());
    for (const GunMount& mount : turrets) turret_ids.emplace_back(mount.gun_id);
    std::vector<std::string_view> missile_ids;
    missile_ids.reserve(racks.size());
    for (const MissileRack& rack : racks) missile_ids.emplace_back(rack.missile_id);
    std::vector<std::string_view> special_ids;
    special_ids.reserve(specials.size());
    for (const SpecialSlot& slot : specials) special_ids.emplace_back(slot.special_id);
    return loadout_parts_price(ship_def_id, shield_id, capacitor_id, generator_id, gun_ids,
                               turret_ids, missile_ids, special_ids, registry);
}

// Decided by the kind alone, not the controller: every kind other than Ai takes the Player form.
CombatId Ship::combat_id() const {
    if (kind == ShipKind::Ai) return CombatId{CombatId::Ai{id}};
    return CombatId{CombatId::Player{id}};
}

}  // namespace vx
