#include "core/state/tick/ships/ship_specials.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/def/registry.hpp"
#include "core/state/projectile.hpp"
#include "core/state/ship.hpp"
#include "core/state/tick/ships/drone_launch.hpp"
#include "core/state/tick/ships/pending_drone_launch.hpp"
#include "core/state/tick/ships/shot_identity.hpp"
#include "core/state/tick_event.hpp"
#include "core/state/world_state.hpp"
#include "core/util/float_ops.hpp"
#include "core/util/rng.hpp"

namespace vx {

namespace {

// The shortest upkeep period: a special whose period is 0 is checked every
// tick instead of never.
constexpr float kMinCheckPeriod = 0.01f;
// Share of the capacitor the jump drive needs.
constexpr float kJumpEnergyShare = 0.95f;
// Seconds before a dropped mine is armed.
constexpr float kMineDeployTime = 1.0f;

bool cooling(const SpecialSlot& slot) { return slot.interval > 0.0f && slot.interval > slot.timer; }

void start_cooldown(SpecialSlot& slot, const SpecialDef& special) {
    slot.timer = 0.0f;
    slot.interval = special.cooldown;
}

float capacity_of(const Ship& ship, const DefRegistry& registry) {
    return registry.fitted_capacitor(ship.capacitor_id).capacity;
}

float energy_cost(const SpecialDef& special, float capacity) {
    return special.energy_scaled != 0 ? special.energy_cost * capacity : special.energy_cost;
}

// Energy converted per energy point by a recharge special: the shield ratio
// when it has one, else the structure ratio.
float recharge_ratio(const SpecialDef& special) {
    const auto* recharge = std::get_if<WeaponEffect::Recharge>(&special.effect.value);
    if (recharge == nullptr) return 0.0f;
    return recharge->shield_ratio > 0.0f ? recharge->shield_ratio : recharge->structure_ratio;
}

// The slot a running toggle names, when it exists. An index that names no
// slot (only an inconsistent snapshot holds one) means the toggle is not
// running at all.
const SpecialSlot* slot_at(const Ship& ship, const std::optional<std::uint32_t>& index) {
    if (!index.has_value() || *index >= ship.specials.size()) return nullptr;
    return &ship.specials[*index];
}

void switch_off_timed(Ship& ship) {
    ship.stealth_active = false;
    ship.cloak_active = false;
    ship.active_special.reset();
    ship.timed_slot.reset();
    ship.timed_check_timer = 0.0f;
    ship.timed_remaining = 0.0f;
}

void switch_off_detector(Ship& ship) {
    ship.detector_active = false;
    ship.detector_slot.reset();
    ship.detector_check_timer = 0.0f;
}

void switch_off_rapid(Ship& ship) {
    ship.rapid_missile_active = false;
    ship.rapid_slot.reset();
    ship.rapid_check_timer = 0.0f;
}

// Reports a use of the special: every reported use takes the ship's next
// shot identity. Returns that identity.
FireId report_use(Ship& ship, const std::string& special_id, float speed, std::vector<TickEvent>& events) {
    const FireId id = take_shot_id(ship);
    events.push_back(TickEvent{TickEvent::SpecialUsed{id, ship.combat_id(), special_id, ship.x, ship.y, speed, ship.angle}});
    return id;
}

// A flare, pulse or mine left where the ship is.
void drop_special(Ship& ship, const SpecialSlot& slot, const SpecialDef& special, std::vector<TickEvent>& events,
                  std::vector<Projectile>& new_projectiles) {
    Projectile dropped;
    dropped.id = report_use(ship, slot.special_id, ship.speed, events);
    dropped.def_id = slot.special_id;
    dropped.owner = ship.combat_id();
    dropped.team = ship.team;
    dropped.x = ship.x;
    dropped.y = ship.y;
    dropped.angle = ship.angle;
    dropped.speed = 0.0f;
    dropped.age = 0.0f;
    dropped.lifetime = special.lifetime;
    dropped.radius = special.radius;
    dropped.damage = damage_values(special.effect.damage_block());
    switch (slot.kind) {
        case SpecialKind::Flare:
            dropped.behavior.value = ProjectileBehavior::Flare{special.chance, special.period, 0.0f};
            break;
        case SpecialKind::Pulsar: {
            // The ring grows from its radius to its maximum over its lifetime.
            const float growth =
                special.lifetime > 0.0f ? (special.max_radius - special.radius) / special.lifetime : 0.0f;
            dropped.behavior.value = ProjectileBehavior::Pulse{special.radius, growth, special.max_radius, {}};
            break;
        }
        default:
            dropped.angle = 0.0f;
            dropped.behavior.value = ProjectileBehavior::Mine{true, kMineDeployTime};
            break;
    }
    new_projectiles.push_back(std::move(dropped));
}

// Puts every slot of `kind` into the cooldown of `special`: one recharge
// empties the capacitor for all recharges of its kind.
void cool_kind(Ship& ship, SpecialKind kind, const SpecialDef& special) {
    for (SpecialSlot& slot : ship.specials) {
        if (slot.kind == kind) start_cooldown(slot, special);
    }
}

PendingDroneLaunch pending_launch(const Ship& ship, const SpecialDef& special) {
    PendingDroneLaunch launch;
    launch.owner = ship.combat_id();
    launch.owner_name = ship.name;
    launch.owner_ship_def_id = ship.ship_def_id;
    launch.owner_id = ship.id;
    launch.x = ship.x;
    launch.y = ship.y;
    launch.angle = ship.angle;
    launch.speed = ship.speed;
    launch.team = ship.team;
    launch.drone_computer = std::any_of(ship.specials.begin(), ship.specials.end(), [](const SpecialSlot& slot) {
        return slot.kind == SpecialKind::DroneComputer;
    });
    launch.drone_count = std::max<std::uint8_t>(special.count, 1);
    return launch;
}

// Uses the special the ship's input names, when its conditions hold. A
// drone special's drones are returned, to be created at the end of the
// update.
std::optional<PendingDroneLaunch> use_special(Ship& ship, const DefRegistry& registry, std::vector<TickEvent>& events,
                                              std::vector<Projectile>& new_projectiles) {
    if (!(ship.structure > 0.0f) || !ship.input.special.has_value()) return std::nullopt;
    const std::uint32_t index = *ship.input.special;
    if (index >= ship.specials.size()) return std::nullopt;
    SpecialSlot& slot = ship.specials[index];
    const SpecialDef& special = registry.special(slot.special_id);
    const float capacity = capacity_of(ship, registry);
    const float cost = energy_cost(special, capacity);

    switch (slot.kind) {
        case SpecialKind::Flare:
        case SpecialKind::Pulsar:
        case SpecialKind::Mines:
            if (cooling(slot) || slot.count == 0 || !(ship.energy >= cost)) break;
            ship.energy -= cost;
            slot.count -= 1;
            start_cooldown(slot, special);
            drop_special(ship, slot, special, events, new_projectiles);
            break;

        case SpecialKind::RechargeShield:
            if (cooling(slot) || !(ship.energy > 0.0f)) break;
            ship.shield =
                min_num(registry.fitted_shield(ship.shield_id).capacity, ship.shield + ship.energy * recharge_ratio(special));
            ship.energy = 0.0f;
            cool_kind(ship, slot.kind, special);
            report_use(ship, slot.special_id, 0.0f, events);
            break;

        case SpecialKind::RechargeStructure:
            if (cooling(slot) || !(ship.energy > 0.0f)) break;
            ship.structure = min_num(registry.ship(ship.ship_def_id).max_structure,
                                     ship.structure + ship.energy * recharge_ratio(special));
            ship.energy = 0.0f;
            cool_kind(ship, slot.kind, special);
            report_use(ship, slot.special_id, 0.0f, events);
            break;

        case SpecialKind::Cloak:
        case SpecialKind::Stealth:
            // Using the running slot again switches it off; while one runs,
            // no other cloak or stealth can start.
            if (ship.timed_slot == index) {
                switch_off_timed(ship);
                break;
            }
            if (cooling(slot) || ship.timed_slot.has_value()) break;
            if (slot.kind == SpecialKind::Stealth) {
                ship.stealth_active = true;
            } else {
                ship.cloak_active = true;
            }
            ship.active_special = slot.special_id;
            ship.timed_slot = index;
            ship.timed_remaining = special.lifetime;
            ship.timed_check_timer = max_num(special.period, kMinCheckPeriod);
            ship.timed_period = special.period;
            report_use(ship, slot.special_id, 0.0f, events);
            break;

        case SpecialKind::Detector:
            if (ship.detector_slot == index) {
                switch_off_detector(ship);
                break;
            }
            if (cooling(slot) || ship.detector_slot.has_value()) break;
            ship.detector_active = true;
            ship.detector_slot = index;
            ship.detector_check_timer = max_num(special.period, kMinCheckPeriod);
            ship.detector_period = special.period;
            report_use(ship, slot.special_id, 0.0f, events);
            break;

        case SpecialKind::RapidMissile:
            // Switching on ignores the slot's cooldown.
            if (ship.rapid_missile_active) {
                if (ship.rapid_slot == index) switch_off_rapid(ship);
                break;
            }
            ship.rapid_missile_active = true;
            ship.rapid_slot = index;
            ship.rapid_check_timer = max_num(special.period, kMinCheckPeriod);
            ship.rapid_period = special.period;
            report_use(ship, slot.special_id, 0.0f, events);
            break;

        case SpecialKind::HardShield:
            if (!(ship.hardshield_timer <= 0.0f && ship.invuln_timer <= 0.0f) || cooling(slot) ||
                !(ship.energy >= cost))
                break;
            ship.energy -= cost;
            start_cooldown(slot, special);
            ship.hardshield_timer = special.lifetime;
            report_use(ship, slot.special_id, 0.0f, events);
            break;

        case SpecialKind::JumpDrive:
            // The jump itself is the server's; here it only empties the capacitor.
            if (cooling(slot) || !(ship.energy >= kJumpEnergyShare * capacity)) break;
            ship.energy = 0.0f;
            start_cooldown(slot, special);
            report_use(ship, slot.special_id, 0.0f, events);
            break;

        case SpecialKind::Drone:
            if (ship.drones_out || slot.count == 0 || cooling(slot)) break;
            slot.count -= 1;
            start_cooldown(slot, special);
            ship.drones_out = true;
            report_use(ship, slot.special_id, 0.0f, events);
            return pending_launch(ship, special);

        case SpecialKind::DroneComputer:
            break;
    }
    return std::nullopt;
}

// The running cloak or stealth: it ends when its time runs out, and at
// every check it needs one more period's energy and survives with the
// special's chance.
void timed_upkeep(Ship& ship, const DefRegistry& registry, float dt) {
    if (!ship.active_special.has_value() || !(ship.stealth_active || ship.cloak_active)) return;
    const SpecialDef& special = registry.special(*ship.active_special);
    if (ship.timed_remaining > 0.0f) {
        ship.timed_remaining -= dt;
        if (ship.timed_remaining <= 0.0f) {
            switch_off_timed(ship);
            return;
        }
    }
    ship.timed_check_timer -= dt;
    if (ship.timed_check_timer > 0.0f) return;
    ship.timed_check_timer += ship.timed_period;
    if (ship.energy < energy_cost(special, capacity_of(ship, registry))) {
        switch_off_timed(ship);
        return;
    }
    if (thread_rng().next_f32() >= special.chance) switch_off_timed(ship);
}

// One tick of a running toggle's upkeep (detector or rapid missiles):
// whether it keeps running. At each check it needs one more period's
// energy of the special in its slot.
bool toggle_keeps_running(const Ship& ship, const std::optional<std::uint32_t>& slot_index, float& check_timer,
                          float period, const DefRegistry& registry, float dt) {
    const SpecialSlot* slot = slot_at(ship, slot_index);
    if (slot == nullptr) return false;
    check_timer -= dt;
    if (check_timer > 0.0f) return true;
    if (ship.energy < energy_cost(registry.special(slot->special_id), capacity_of(ship, registry))) return false;
    check_timer += period;
    return true;
}

void run_upkeep(Ship& ship, const DefRegistry& registry, bool fired, float dt) {
    timed_upkeep(ship, registry, dt);
    if (ship.detector_active && ship.detector_slot.has_value() &&
        !toggle_keeps_running(ship, ship.detector_slot, ship.detector_check_timer, ship.detector_period, registry,
                              dt))
        switch_off_detector(ship);
    if (ship.rapid_missile_active && ship.rapid_slot.has_value() &&
        !toggle_keeps_running(ship, ship.rapid_slot, ship.rapid_check_timer, ship.rapid_period, registry, dt))
        switch_off_rapid(ship);
    // Firing gives a cloaked or stealthed ship away; dropping specials does not.
    if (fired && (ship.stealth_active || ship.cloak_active)) switch_off_timed(ship);
    ship.hardshield_timer = max_num(ship.hardshield_timer - dt, 0.0f);
}

}  // namespace

void update_ship_specials(WorldState& world, const DefRegistry& registry, std::size_t index, bool fired, float dt,
                          std::vector<TickEvent>& events, std::vector<Projectile>& new_projectiles,
                          std::vector<Ship>& new_ships) {
    Ship& ship = world.ships[index];
    const std::optional<PendingDroneLaunch> launch = use_special(ship, registry, events, new_projectiles);
    run_upkeep(ship, registry, fired, dt);
    if (launch.has_value()) launch_drones(*launch, registry, world.ships, new_ships);
}

}  // namespace vx
