// VxWorld: one physics frame. It reads the mouse and the debug key, lets the
// dock key act, advances the zone copy by one simulation tick on the local
// player's controls, turns the tick's events into visual effects and into
// reports of the local player's own actions, places every ship and
// projectile visual and, every 0.05 s, reports the local ship's position.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/def/special_kind.hpp"
#include "core/state/hash_set.hpp"
#include "core/state/tick_event.hpp"
#include "engine/input/input.hpp"
#include "engine/input/key.hpp"
#include "engine/os/time.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/scene/window.hpp"
#include "extension/entities/ship_visual.hpp"
#include "extension/net/clock_sync.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// Seconds between two position reports.
constexpr float kPositionReportPeriod = 0.05f;
// Pixels of a pulse visual's texture at scale 1.
constexpr float kPulseTexturePixels = 136.0f;
// Stands for "no team known" when a mine or the local ship cannot be found.
constexpr std::uint8_t kNoTeam = 255;

// The ship id of a Player or Ai combatant.
std::optional<std::uint64_t> ship_id_of(const CombatId& who) {
    // Players and AI ships share one id space, so callers may use the result for either. A station
    // gives an empty result.
    if (const auto* player = std::get_if<CombatId::Player>(&who.value)) return player->id;
    if (const auto* ai = std::get_if<CombatId::Ai>(&who.value)) return ai->id;
    return std::nullopt;
}

// The pointer refers into the argument and is valid only as long as that combatant lives. It is
// null for anything but a station.
const BaseId* station_of(const CombatId& who) {
    const auto* station = std::get_if<CombatId::Station>(&who.value);
    return station ? &station->base : nullptr;
}

std::int64_t station_key(const BaseId& base) { return static_cast<std::int64_t>(base.to_packed()); }

}  // namespace

std::uint64_t VxWorld::simulation_time_ms() const {
    const std::uint64_t ticks = engine::Time::get_singleton()->get_ticks_msec();
    // Without a clock the offset is 0 and local ticks are used as they are. A negative offset
    // works through unsigned wrap-around: 5000 ticks with an offset of -200 give 4800.
    const VxClockSync* clock = local_control.clock.get();
    const std::int64_t offset = clock ? clock->median_offset() : 0;
    // Wraps around like the unsigned clock it is.
    return ticks + static_cast<std::uint64_t>(offset);
}

// The heading and the dock key are handled before the simulation step so that they count in this
// same frame. The sweep of projectile visuals comes last, after the step has added, moved and
// removed them.
void VxWorld::_physics_process(double delta) {
    engine::Input* input = engine::Input::get_singleton();
    if (input->is_mouse_button_pressed(engine::MOUSE_BUTTON_RIGHT)) {
        // Cleared first, so that no old heading survives when the button is held but there is no
        // ship or viewport to compute a new one from.
        local_control.mouse_heading.reset();
        const Ship* ship = local_ship();
        engine::SceneTree* tree = get_tree();
        engine::Viewport* viewport = tree && tree->get_root() ? tree->get_root()->get_viewport() : nullptr;
        if (ship && viewport) {
            // The mouse position is in screen pixels while the ship's is in world units. The
            // inverse canvas transform brings the mouse into the world, which takes camera
            // movement and zoom into account.
            const engine::Vector2 mouse =
                viewport->get_canvas_transform().affine_inverse().xform(viewport->get_mouse_position());
            // The angle from the ship to the mouse in radians: 0 along positive x, and about 1.57
            // when the mouse is straight along positive y.
            local_control.mouse_heading = std::atan2(mouse.y - ship->y, mouse.x - ship->x);
        }
    }
    handle_dock_key();
    // The ghosts toggle even while a control has the focus.
    if (input->is_action_just_pressed("debug_server_pos")) {
        show_server_positions = !show_server_positions;
        show_server_positions_copy = show_server_positions;
        for (const auto& [id, handle] : ship_nodes.nodes) {
            // A handle may yield null, in which case there is no visual to switch.
            if (VxShipVisual* visual = handle.get()) visual->set_show_server_ghost(show_server_positions);
        }
    }
    sync_simulation_frame(static_cast<float>(delta));
    sweep_projectile_visuals();
}

// Runs one step in a fixed order: inputs, drone AI, notes about the state before the tick, the
// tick, visuals for new ships, events, placement, then the report. Events are handled after the
// tick, so the world they look into already holds its result.
void VxWorld::sync_simulation_frame(float dt) {
    // Set before the tick and read again by show_ship, so all ships of a frame are placed for the
    // same moment.
    world.time_ms = simulation_time_ms();
    const std::optional<std::uint64_t> local = local_player.local_id;

    if (local) {
        const ShipInput input = sample_ship_input(local_control);
        if (Ship* ship = world.ship_by_id(*local)) ship->input = input;
    }
    for (Ship& ship : world.ships) {
        // The check of local has to come first. Without a local player, dereferencing it is
        // undefined, and an empty drone owner would compare equal to the empty id and make foreign
        // ships count as own.
        const bool own = local && (ship.id == *local || ship.controller.drone_owner() == local);
        // Resets the controls of other ships on each frame, so that no earlier input is applied to
        // them again. The local ship and its drones keep theirs.
        if (!own) ship.input = ShipInput{};
    }
    world.run_drone_ai(registry, local, dt);

    // The ids from before the tick, used to spot ships that the tick itself adds.
    HashSet<std::uint64_t> known_ships;
    known_ships.reserve(world.ships.size());
    for (const Ship& ship : world.ships) known_ships.insert(ship.id);

    // A mine that hits is gone from the list by the time its event is
    // handled, so whose mines these are is noted before the tick.
    local_mines_.clear();
    // The set is cleared each frame and so describes just the coming tick. Ownership is settled
    // now, while both the mine and its owner can still be looked up.
    for (const Projectile& projectile : world.projectiles) {
        if (std::holds_alternative<ProjectileBehavior::Mine>(projectile.behavior.value) &&
            WorldState::is_locally_owned(world.ships, local, projectile.owner)) {
            local_mines_.insert(projectile.id.to_packed());
        }
    }

    const std::vector<TickEvent> events = world.tick(registry, sim_config, dt);

    for (const Ship& ship : world.ships) {
        // Comes before the events and show_ship, so that a ship added by the tick has its visual
        // when either refers to it.
        if (!known_ships.contains(ship.id)) ensure_ship_visual(static_cast<std::int64_t>(ship.id), ship_visual_setup_of(ship));
    }

    if (!events.empty()) {
        // Read once, so all events of a tick are reported with the same time.
        const std::uint64_t timestamp = simulation_time_ms();
        for (const TickEvent& event : events) handle_tick_event(event, timestamp);
    }

    for (const Ship& ship : world.ships) show_ship(ship);
    place_projectile_visuals();

    local_player.send_timer += dt;
    if (local_player.send_timer >= kPositionReportPeriod) {
        // Subtracting the period instead of zeroing the timer keeps the remainder: at 0.016 s a
        // frame the fourth frame reaches 0.064 and leaves 0.014. At most one report goes out per
        // frame, so after a 0.2 s frame the remaining 0.15 is worked off in the next ones. The
        // period is used up even when there is no living ship to report.
        local_player.send_timer -= kPositionReportPeriod;
        // Looked up anew, because the tick can add ships and a pointer taken before it might no
        // longer be valid.
        const Ship* ship = local ? world.ship_by_id(*local) : nullptr;
        if (ship && ship->is_alive()) {
            // Cloak takes precedence: with both active the text is "C", with stealth alone "S",
            // otherwise empty.
            const std::string cloak = ship->cloak_active ? "C" : (ship->stealth_active ? "S" : "");
            report_position(*local, input_keys_text(ship->shield > 0.0f), cloak, ship->x, ship->y, ship->angle,
                            ship->speed, simulation_time_ms(), collect_own_drone_states(world.ships, *local));
        }
    }
}

// Draws the effect of an event whoever caused it, but reports only what concerns the local player.
// The lambdas hold the rules that several event kinds share.
void VxWorld::handle_tick_event(const TickEvent& event, std::uint64_t timestamp) {
    const std::optional<std::uint64_t> local = local_player.local_id;
    auto owned = [&](const CombatId& who) { return WorldState::is_locally_owned(world.ships, local, who); };
    // True only for the local player's own ship. A hit on one of the player's drones does not
    // count as a hit on the player.
    auto targets_local = [&](const CombatId& target) {
        const auto id = ship_id_of(target);
        return local && id && *id == *local;
    };
    auto flash = [&](const CombatId& target) {
        if (const auto id = ship_id_of(target)) {
            flash_ship_shield(static_cast<std::int64_t>(*id));
        } else if (const BaseId* base = station_of(target)) {
            station_spawner.on_hit(station_key(*base));
        }
    };
    // Shared by gun and missile hits. A hit is reported when the shooter is locally owned or the
    // local ship is the target, so one between two other ships is only drawn. The shield flash
    // depends on hit_shield, but the projectile's visual is removed in either case.
    auto hit = [&](const FireId& fire_id, const CombatId& target, const CombatId& shooter, bool hit_shield) {
        if (owned(shooter) || targets_local(target)) report_hit(fire_id, target);
        if (hit_shield) flash(target);
        remove_projectile_visual(fire_id.to_packed());
    };

    // The branch is picked at compile time for each event type. A type without a branch does
    // nothing and causes no error, so a new event has to be added here by hand.
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, TickEvent::GunFired>) {
                const std::uint64_t packed = e.fire_id.to_packed();
                if (owned(e.shooter)) local_player.own_shots.insert(packed);
                spawn_projectile_visual(packed, ProjectileVisualRecord{ProjectileVisualRecord::Kind::GunShot,
                                                                       e.gun_type, e.x, e.y, e.angle});
                // Applies to turrets of any shooter, own or not. Ships and stations keep their
                // visuals in different places, hence the two paths.
                if (e.is_turret) {
                    if (const auto id = ship_id_of(e.shooter)) {
                        ship_turret_fired(static_cast<std::int64_t>(*id), e.angle);
                    } else if (const BaseId* base = station_of(e.shooter)) {
                        station_spawner.on_turret_fired(station_key(*base), e.angle);
                    }
                }
                // The test of local guards the dereference in the call. The report carries the
                // local player's id as the sender, not the shooter's.
                if (local && owned(e.shooter)) {
                    report_gun_fired(*local, e.gun_type, e.fire_id, timestamp, e.x, e.y, e.speed, e.angle,
                                     e.is_turret);
                }
            } else if constexpr (std::is_same_v<E, TickEvent::MissileFired>) {
                const std::uint64_t packed = e.fire_id.to_packed();
                if (owned(e.shooter)) local_player.own_shots.insert(packed);
                spawn_projectile_visual(packed, ProjectileVisualRecord{ProjectileVisualRecord::Kind::Missile,
                                                                       e.missile_type, e.x, e.y, e.angle});
                if (local && owned(e.shooter)) {
                    report_missile_fired(*local, e.missile_type, e.fire_id, timestamp, e.x, e.y, e.speed, e.angle,
                                         e.target_id);
                }
            } else if constexpr (std::is_same_v<E, TickEvent::GunHit> || std::is_same_v<E, TickEvent::MissileHit>) {
                hit(e.fire_id, e.target, e.shooter, e.hit_shield);
            } else if constexpr (std::is_same_v<E, TickEvent::MineHit>) {
                // Two sources are needed: the live list also knows a mine laid during this tick,
                // and the set knows one that the hit has already removed.
                const bool own_mine =
                    world.is_local_projectile(local, e.mine_id) || local_mines_.contains(e.mine_id.to_packed());
                if (own_mine || targets_local(e.target)) {
                    report_hit(e.mine_id, e.target);
                }
                // The event has no shield flag to test, so a mine hit flashes its target each
                // time.
                flash(e.target);
                remove_projectile_visual(e.mine_id.to_packed());
            } else if constexpr (std::is_same_v<E, TickEvent::SpecialUsed>) {
                const std::uint64_t packed = e.fire_id.to_packed();
                if (owned(e.shooter)) local_player.own_shots.insert(packed);
                const SpecialDef& special = registry.special(e.special_type);
                ProjectileVisualRecord record{ProjectileVisualRecord::Kind::Flare, e.special_type, e.x, e.y, e.angle};
                switch (special.kind) {
                    case SpecialKind::Flare:
                        spawn_projectile_visual(packed, record);
                        break;
                    case SpecialKind::Pulsar:
                        record.kind = ProjectileVisualRecord::Kind::SpecialEffect;
                        // Scales turn world radii into texture sizes: a radius of 68 gives 0.5 and
                        // a max_radius of 272 gives 2.
                        record.start_scale = special.radius / kPulseTexturePixels;
                        record.final_scale = special.max_radius / kPulseTexturePixels;
                        record.life_time = special.lifetime;
                        spawn_projectile_visual(packed, record);
                        break;
                    case SpecialKind::Mines: {
                        record.kind = ProjectileVisualRecord::Kind::Mine;
                        spawn_projectile_visual(packed, record);
                        // The event does not say which team the mine has, so it is read from the
                        // projectile that the tick created. If that is not in the list, the value
                        // stays at kNoTeam.
                        std::int64_t mine_team = kNoTeam;
                        for (const Projectile& projectile : world.projectiles) {
                            if (projectile.id == e.fire_id) {
                                mine_team = projectile.team;
                                break;
                            }
                        }
                        const Ship* ship = local_ship();
                        // Has to follow the spawn, since it addresses the visual by the same
                        // packed id.
                        set_mine_teams(packed, mine_team, ship ? std::int64_t{ship->team} : std::int64_t{kNoTeam});
                        break;
                    }
                    // Other kinds have no projectile visual, but the effect on the ship and the
                    // report below still happen.
                    default:
                        break;
                }
                play_ship_special_effect(e.shooter.pair_id(), e.special_type, special_kind_name(special.kind), e.x,
                                         e.y);
                // No test of local is needed here, because the report names the shooter itself and
                // does not dereference the local id.
                if (owned(e.shooter)) {
                    report_special_used(e.shooter, e.special_type, e.fire_id, e.x, e.y, e.speed, e.angle);
                }
            } else if constexpr (std::is_same_v<E, TickEvent::StationHostilesChanged>) {
                station_spawner.update_kill_on_sight(station_key(e.station), e.kos_ids);
            } else if constexpr (std::is_same_v<E, TickEvent::FlareExpired>) {
                remove_projectile_visual(e.flare_id.to_packed());
            }
        },
        event.value);
}

void VxWorld::show_ship(const Ship& ship) {
    const std::optional<std::uint64_t> local = local_player.local_id;
    // The same rule as in sync_simulation_frame, and the two have to agree: ships driven by local
    // input are drawn where the simulation has them, without the interpolation delay.
    const bool own = local && (ship.id == *local || ship.controller.drone_owner() == local);
    ShipVisualState state{ship.x, ship.y, ship.angle, ship.speed};
    if (!own) {
        const auto buffer = world.position_buffers.find(ship.id);
        if (buffer != world.position_buffers.end()) {
            // Other ships are drawn from their buffered positions, a little in the past, which
            // makes for smooth movement between updates. With no buffer or no sample the simulated
            // position set above stays. Only position, heading and speed are replaced; everything
            // below comes from the current state.
            if (const auto sample = buffer->second.sample_delayed(world.time_ms, sim_config.interp_delay_ms)) {
                state.x = sample->x;
                state.y = sample->y;
                state.heading = sample->angle;
                state.speed = sample->speed;
            }
        }
    }
    state.status_flags = (ship.cloak_active ? ShipVisualState::kCloak : 0u) |
                         (ship.stealth_active ? ShipVisualState::kStealth : 0u) |
                         (ship.detector_active ? ShipVisualState::kDetector : 0u) |
                         (ship.rapid_missile_active ? ShipVisualState::kRapidMissile : 0u);
    const float max_structure = registry.ship(ship.ship_def_id).max_structure;
    // For example, 150 of 200 gives 0.75. A hull with no maximum counts as full, which avoids a
    // division by zero.
    state.hull_fraction = max_structure > 0.0f ? ship.structure / max_structure : 1.0f;
    const ShipVisibility seen = WorldState::ship_visibility(ship, local, world.ships);
    state.visible = seen.visible;
    state.alpha = seen.alpha;
    state.alive = ship.is_alive();
    state.is_protected = ship.hardshield_timer > 0.0f || ship.invuln_timer > 0.0f;
    update_ship_visual(static_cast<std::int64_t>(ship.id), state);
}

void VxWorld::place_projectile_visuals() {
    for (const Projectile& projectile : world.projectiles) {
        engine::Node2D* node = projectile_nodes.find(projectile.id.to_packed());
        // Not every projectile needs to have a visual, so a missing node is skipped.
        if (!node) continue;
        node->set_position(engine::Vector2(projectile.x, projectile.y));
        if (const auto* mine = std::get_if<ProjectileBehavior::Mine>(&projectile.behavior.value)) {
            // Called by name on the node, so the compiler does not check it: a rename in the
            // mine's scene has to be repeated here. Mines and pulses are not rotated; other
            // projectiles turn to their flight angle.
            node->call("set_deploying", mine->deploying);
        } else if (!std::holds_alternative<ProjectileBehavior::Pulse>(projectile.behavior.value)) {
            node->set_rotation(projectile.angle);
        }
    }
}

}  // namespace vx
