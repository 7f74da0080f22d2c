// VxWorld: the ship visuals under "Ships": created or brought back into
// service from a ShipVisualSetup, placed and restyled every physics frame
// (the local ship exactly where the simulation has it, remote ships smoothed
// towards their delayed positions), and handed single events.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/util/math.hpp"
#include "engine/variant/color.hpp"
#include "engine/variant/vector2.hpp"
#include "extension/entities/ship_visual.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// A remote ship further than this from where it should be jumps there.
constexpr float kJumpDistance = 100.0f;
// Closer than this it is simply put there.
constexpr float kSnapDistance = 0.01f;
// Rate of the exponential smoothing of remote ships, per second.
constexpr float kSmoothingRate = 15.0f;
// Below this the rotation is set exactly.
constexpr float kRotationEpsilon = 0.001f;
// Used with z_as_relative off, so it is an absolute drawing order and does not add to that of the
// parent node.
constexpr std::int64_t kLocalShipZ = 15;

// The blue bubble of the spawn and undock protection, replacing any
// hardshield bubble the visual shows.
void undock_shield(VxShipVisual& visual) {
    if (visual.get_hardshield_active()) {
        visual.set_hardshield_active(false);
        if (engine::Node2D* bubble = visual.hardshield_node()) bubble->queue_free();
    }
    visual.spawn_hardshield(VxShipVisual::kUndockShieldColor);
}

}  // namespace

ShipVisualSetup VxWorld::ship_visual_setup_of(const Ship& ship) const {
    const ShipDef& hull = registry.ship(ship.ship_def_id);
    ShipVisualSetup spec;
    spec.id = static_cast<std::int64_t>(ship.id);
    spec.name = ship.name;
    spec.ship_def_id = ship.ship_def_id;
    spec.team = ship.team;
    spec.x = ship.x;
    spec.y = ship.y;
    spec.protection_time = ship.invuln_timer;
    spec.max_velocity = hull.max_velocity;
    spec.max_structure = hull.max_structure;
    spec.collider_radius = hull.collider_radius;
    spec.turret_slots = static_cast<std::int32_t>(hull.turret_slots);
    spec.is_local = local_player.local_id && *local_player.local_id == ship.id;
    return spec;
}

void VxWorld::ensure_ship_visual(std::int64_t id, const ShipVisualSetup& spec) {
    if (VxShipVisual* visual = ship_nodes.find(id)) {
        visual->set_player_name(spec.name);
        visual->set_team(spec.team);
        // The scene is loaded again only for a different hull, after the new limits are in place.
        // A new hull starts with full structure.
        if (visual->get_ship_def_id() != spec.ship_def_id) {
            visual->set_ship_def_id(spec.ship_def_id);
            visual->set_max_velocity(spec.max_velocity);
            visual->set_max_structure(spec.max_structure);
            visual->set_collider_radius(spec.collider_radius);
            visual->set_turret_slots(spec.turret_slots);
            visual->set_structure_hp(spec.max_structure);
            visual->load_ship_scene();
        }
        // The ship is put in place at once, since the way from where it was last seen is not a
        // flight to be smoothed. Clearing the docked and destroyed marks below brings a docked or
        // destroyed visual back into service.
        visual->set_position(engine::Vector2(spec.x, spec.y));
        visual->set_current_velocity(0.0f);
        visual->set_is_docked(false);
        visual->clear_destroyed_visual_state();
        if (spec.protection_time > 0.0f) undock_shield(*visual);
        return;
    }
    auto* visual = engine::make_object<VxShipVisual>();
    if (engine::Node* container = ship_nodes.container_node()) container->add_child(visual);
    visual->setup(id, spec.name, spec.team, spec.ship_def_id, spec.x, spec.y, spec.is_local, spec.max_velocity,
                  spec.max_structure, spec.collider_radius, spec.turret_slots);
    if (spec.is_local) {
        visual->set_z_as_relative(false);
        visual->set_z_index(kLocalShipZ);
    }
    if (spec.protection_time > 0.0f) undock_shield(*visual);
    visual->set_show_server_ghost(show_server_positions_copy);
    // Registered last, so a lookup by id finds only visuals that have been set up;
    // refresh_local_ship_refs relies on is_local being known.
    ship_nodes.put(id, visual);
}

void VxWorld::update_ship_visual(std::int64_t id, const ShipVisualState& state) {
    VxShipVisual* visual = ship_nodes.find(id);
    if (!visual) return;
    const engine::Vector2 target(state.x, state.y);
    if (visual->get_is_local()) {
        visual->set_position(target);
        visual->set_rotation(state.heading);
    } else {
        const engine::Vector2 current = visual->get_position();
        const float distance = (target - current).length();
        // The share of the remaining way covered this frame. At 60 frames a second it is 1 -
        // exp(-15/60), about 0.22, so a gap of 10 shrinks by about 2.2. Through the exponential,
        // two frames of half the length leave the same gap as one full frame, so the motion does
        // not depend on the frame rate.
        const float t = std::clamp(1.0f - std::exp(-kSmoothingRate * static_cast<float>(get_process_delta_time())),
                                   0.0f, 1.0f);
        // A distance that is not finite (a NaN or infinite position on
        // either side) jumps, so that one bad value does not stick.
        if (!std::isfinite(distance) || distance > kJumpDistance || distance < kSnapDistance) {
            visual->set_position(target);
        } else {
            visual->set_position(current + (target - current) * t);
        }
        const float rotation = visual->get_rotation();
        const float turn = state.heading - rotation;
        if (!std::isfinite(turn)) {
            visual->set_rotation(state.heading);
        } else {
            // Turn the short way round: from 3.0 to -3.0 the plain difference is -6.0, the wrapped
            // one about 0.28, so the ship turns on past half a circle and not back through zero.
            // The stored rotation may leave the range of one circle; only the difference is
            // wrapped each frame.
            const float shortest = wrap_angle(turn);
            visual->set_rotation(std::fabs(shortest) > kRotationEpsilon ? rotation + shortest * t : state.heading);
        }
        visual->set_server_position(target);
    }
    visual->set_current_velocity(state.speed);

    const bool cloak = (state.status_flags & ShipVisualState::kCloak) != 0;
    const bool stealth = (state.status_flags & ShipVisualState::kStealth) != 0;
    visual->set_cloak_active(cloak);
    visual->set_stealth_active(stealth);
    visual->set_detector_active((state.status_flags & ShipVisualState::kDetector) != 0);
    visual->set_rapid_missile_active((state.status_flags & ShipVisualState::kRapidMissile) != 0);
    visual->set__remote_cloak_status(cloak ? "C" : (stealth ? "S" : ""));
    // The fraction is scaled by the maximum stored in the visual, so a hull change must update
    // that maximum as well: 0.5 of 200 shows 100.
    visual->set_structure_hp(state.hull_fraction * visual->get_max_structure());

    // A dead ship keeps its visibility and alpha as they are, so these two settings do not
    // interfere with the destruction look. Alpha goes on the loaded scene and not on the visual as
    // a whole.
    if (state.alive) {
        visual->set_visible(state.visible);
        if (engine::Node2D* scene = visual->scene_instance()) {
            scene->set_modulate(engine::Color(1.0f, 1.0f, 1.0f, state.alpha));
        }
    }
    // The docked mark also stands for a ship that is not alive. It lets the first living frame
    // afterwards be recognised, so the destroyed look is cleared once and not every frame.
    if (!state.alive) {
        visual->set_is_docked(true);
    } else if (visual->get_is_docked()) {
        visual->set_is_docked(false);
        visual->clear_destroyed_visual_state();
    }
    // The bubble goes with the first frame that reports no protection. Clearing the mark along
    // with the node keeps the next frame from freeing the bubble again.
    if (!state.is_protected && visual->get_hardshield_active()) {
        visual->set_hardshield_active(false);
        if (engine::Node2D* bubble = visual->hardshield_node()) bubble->queue_free();
    }
}

// Two passes, because the local visual can stand anywhere in the map and must be known before it
// is handed out. Without one, every visual gets a null reference, which drops a reference to an
// earlier local ship.
void VxWorld::refresh_local_ship_refs() {
    VxShipVisual* local = nullptr;
    for (const auto& [id, handle] : ship_nodes.nodes) {
        VxShipVisual* visual = handle.get();
        if (visual && visual->get_is_local()) {
            local = visual;
            break;
        }
    }
    for (const auto& [id, handle] : ship_nodes.nodes) {
        if (VxShipVisual* visual = handle.get()) visual->set__local_ship_ref(local);
    }
}

void VxWorld::undock_ship_visual(std::int64_t id, float x, float y, float heading, float speed) {
    VxShipVisual* visual = ship_nodes.find(id);
    if (!visual) return;
    visual->reset_for_undock(x, y);
    visual->set_current_velocity(speed);
    visual->set_rotation(heading);
    visual->clear_destroyed_visual_state();
}

// The visual is hidden, not freed, and stays registered under its id, so undock_ship_visual or
// ensure_ship_visual can use it again.
void VxWorld::dock_ship_visual(std::int64_t id) {
    VxShipVisual* visual = ship_nodes.find(id);
    if (!visual) return;
    visual->set_is_docked(true);
    visual->set_visible(false);
}

void VxWorld::flash_ship_shield(std::int64_t id) {
    if (VxShipVisual* visual = ship_nodes.find(id)) visual->flash_shield();
}

void VxWorld::destroy_ship_visual(std::int64_t id, std::int64_t killer_id, std::int64_t bounty) {
    if (VxShipVisual* visual = ship_nodes.find(id)) visual->on_destroyed(killer_id, bounty);
}

// Does what ensure_ship_visual does for a changed hull, but without comparing: the scene is loaded
// again even for the same definition, and the structure is shown full until the next
// update_ship_visual.
void VxWorld::apply_ship_def_to_visual(std::int64_t id, const std::string& ship_def_id, std::int32_t turret_slots,
                                       float max_velocity, float max_structure, float collider_radius) {
    VxShipVisual* visual = ship_nodes.find(id);
    if (!visual) return;
    visual->set_ship_def_id(ship_def_id);
    visual->set_max_velocity(max_velocity);
    visual->set_max_structure(max_structure);
    visual->set_collider_radius(collider_radius);
    visual->set_turret_slots(turret_slots);
    visual->set_structure_hp(max_structure);
    visual->load_ship_scene();
}

void VxWorld::set_ship_visual_team(std::int64_t id, std::int64_t team) {
    if (VxShipVisual* visual = ship_nodes.find(id)) visual->set_team(team);
}

void VxWorld::ship_turret_fired(std::int64_t id, float heading) {
    if (VxShipVisual* visual = ship_nodes.find(id)) visual->on_turret_fired(heading);
}

void VxWorld::play_ship_special_effect(std::int64_t shooter_id, const std::string& special_id,
                                       std::string_view kind_name, float x, float y) {
    VxShipVisual* visual = ship_nodes.find(shooter_id);
    if (!visual) return;
    const engine::String kind(kind_name);
    // The kind decides which arguments matter: the toggles and recharges pass only the kind,
    // JumpDrive only the point, HardShield only the id. Any other kind shows nothing.
    if (kind == "Cloak" || kind == "Stealth" || kind == "Detector" || kind == "RapidMissile") {
        visual->on_toggle_special_activated(kind);
    } else if (kind == "RechargeShield" || kind == "RechargeStructure") {
        visual->on_reshield_or_restruct(kind);
    } else if (kind == "JumpDrive") {
        visual->on_jump_drive(x, y);
    } else if (kind == "HardShield") {
        visual->on_hardshield(special_id);
    }
}

void VxWorld::set_mine_teams(std::uint64_t fire_id, std::int64_t team, std::int64_t local_team_value) {
    // Called by name at run time, since the mine is known here only as a Node2D; the text must
    // match the method the mine offers.
    if (engine::Node2D* mine = projectile_nodes.find(fire_id)) mine->call("set_teams", team, local_team_value);
}

}  // namespace vx
