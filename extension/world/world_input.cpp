// VxWorld: the local ship's controls for one tick, taken from the engine's
// input actions, and the reports of what the local ship did, sent to the
// zone server through the game bridge. While a control has the keyboard
// focus (the player types) the ship gets neutral controls.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/input/key.hpp"
#include "engine/main/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// For controls that act as long as they are held. Target cycling uses just_pressed below, so that
// holding the key does not step through the targets every tick.
bool pressed(const char* action) { return engine::Input::get_singleton()->is_action_pressed(action); }
bool just_pressed(const char* action) {
    return engine::Input::get_singleton()->is_action_just_pressed(action);
}

}  // namespace

// Without a scene tree or a root window nothing can hold the focus, so the answer is false and the
// ship stays under control.
bool VxWorld::control_has_focus() {
    auto* tree = dynamic_cast<engine::SceneTree*>(engine::Engine::get_singleton()->get_main_loop());
    if (!tree || !tree->get_root()) return false;
    return tree->get_root()->gui_get_focus_owner() != nullptr;
}

// Reads the actions and also uses up what is waiting in control: the target request, the mouse
// heading and the digit presses. A second call in the same tick would no longer see them, so call
// it once per tick and pass the result on.
ShipInput VxWorld::sample_ship_input(LocalControl& control) {
    if (control_has_focus()) {
        // Requests made before or during typing are dropped, not postponed; otherwise they would
        // take effect as soon as the focus is released.
        control.pending_target = -1;
        control.mouse_heading.reset();
        return ShipInput{};
    }
    ShipInput input;
    input.turn = pressed("steer_left") ? -1.0f : 0.0f;
    // Added rather than assigned, so left and right together cancel: -1 + 1 = 0.
    if (pressed("steer_right")) input.turn += 1.0f;
    input.thrust = pressed("accelerate") ? 1.0f : (pressed("deaccelerate") ? -1.0f : 0.0f);
    input.afterburner = pressed("afterburners");
    // The afterburner alone means full forward thrust. With "deaccelerate" held the thrust is
    // already -1 and stays so.
    if (input.thrust == 0.0f && input.afterburner) input.thrust = 1.0f;
    input.fire_gun = pressed("fire_gun");
    input.fire_missile = pressed("fire_missile");
    input.cycle = just_pressed("next_target") ? 1 : (just_pressed("previous_target") ? -1 : 0);

    // Edge-triggered: a held digit fires its special once. The check stops
    // at the first new press, so later keys keep their latches until the
    // next frame.
    const engine::Input* in = engine::Input::get_singleton();
    // Digits 0 to 8 stand for the keys 1 to 9, so key 1 requests special 0. This relies on the key
    // codes being consecutive. If keys 1 and 2 go down together, this tick yields special 0 and
    // the next one special 1.
    for (int digit = 0; digit < 9; ++digit) {
        const auto key = static_cast<engine::Key>(static_cast<int>(engine::Key::KEY_1) + digit);
        bool& latch = control.digit_latches[static_cast<std::size_t>(digit)];
        if (!in->is_key_pressed(key)) {
            latch = false;
            continue;
        }
        // The old state must be read before the latch is set, or no press would ever count as new.
        const bool was_held = latch;
        latch = true;
        if (!was_held) {
            input.special = static_cast<std::uint32_t>(digit);
            break;
        }
    }

    // Any negative value means no request; 0 is a valid target. The reset makes the request last
    // for one tick.
    if (control.pending_target >= 0) {
        input.target_request = static_cast<std::uint32_t>(control.pending_target);
        control.pending_target = -1;
    }
    input.aim = std::exchange(control.mouse_heading, std::nullopt);
    return input;
}

// The letters come in a fixed order: shield up while accelerating and steering left gives "SUL".
// Opposite keys both appear, unlike in the sampled turn, where they cancel.
std::string VxWorld::input_keys_text(bool shield_up) {
    std::string keys;
    if (shield_up) keys += 'S';
    if (pressed("accelerate")) keys += 'U';
    if (pressed("deaccelerate")) keys += 'D';
    if (pressed("steer_left")) keys += 'L';
    if (pressed("steer_right")) keys += 'R';
    if (pressed("afterburners")) keys += 'A';
    return keys;
}

// Copies the state of each living ship whose drone owner is local_id. The order follows ships, and
// the result is empty when there are none.
std::vector<DroneState> VxWorld::collect_own_drone_states(const std::vector<Ship>& ships,
                                                          std::uint64_t local_id) {
    std::vector<DroneState> drones;
    for (const Ship& ship : ships) {
        if (!ship.is_alive() || ship.controller.drone_owner() != local_id) continue;
        drones.push_back(DroneState{ship.x, ship.y, ship.angle, ship.speed});
    }
    return drones;
}

// Without a bridge the message is dropped silently and not queued.
void VxWorld::report(ClientMsg message) const {
    if (VxGameBridge* bridge = game_bridge.get()) bridge->send(message);
}

// Takes heading before speed, while the reports below take speed before heading. All are floats,
// so swapped arguments compile without complaint.
void VxWorld::report_position(std::uint64_t player_id, const std::string& keys, const std::string& cloak,
                              float x, float y, float heading, float speed, std::uint64_t timestamp,
                              std::vector<DroneState> drones) const {
    ClientMsg::Position position;
    position.player_id = player_id;
    position.x = x;
    position.y = y;
    position.heading = heading;
    position.velocity = speed;
    position.keys = keys;
    position.cloak = cloak;
    position.timestamp = timestamp;
    position.drones = std::move(drones);
    report(std::move(position));
}

void VxWorld::report_gun_fired(std::uint64_t player_id, const std::string& gun_id, FireId projectile,
                               std::uint64_t timestamp, float x, float y, float speed, float heading,
                               bool turret) const {
    // Filled by position, so the order must match the fields of the message.
    report(ClientMsg::GunFired{player_id, x, y, speed, heading, gun_id, projectile, timestamp, turret});
}

void VxWorld::report_missile_fired(std::uint64_t player_id, const std::string& missile_id, FireId projectile,
                                   std::uint64_t timestamp, float x, float y, float speed, float heading,
                                   std::optional<std::uint64_t> target) const {
    report(ClientMsg::MissileFired{player_id, x, y, speed, heading, missile_id, projectile, timestamp, target});
}

void VxWorld::report_hit(FireId projectile, const CombatId& target) const {
    report(ClientMsg::ProjectileHit{projectile, CombatId::from_pair(target.pair_type(), target.pair_id())});
}

void VxWorld::report_special_used(const CombatId& shooter, const std::string& special_id, FireId projectile,
                                  float x, float y, float speed, float heading) const {
    // The type sits in the low two bits and the id above them: id 5 with type 1 gives 5 * 4 + 1 =
    // 21. A type above 3 would spill into the id.
    const std::uint64_t packed = (static_cast<std::uint64_t>(shooter.pair_id()) << 2) +
                                 static_cast<std::uint64_t>(shooter.pair_type());
    report(ClientMsg::SpecialActivation{CombatId::from_packed(packed), special_id, projectile, x, y, speed,
                                        heading});
}

}  // namespace vx
