/*
 * Puts the input system and the world behind plain functions, so scenarios can act and read
 * without handling a missing world themselves. Each call fetches the world from the context anew.
 * Without one, ids read as -1, counts and amounts as 0, texts as empty, and requests are dropped,
 * so a scenario sees an unmet condition or a neutral value instead of a crash. Readings come
 * straight from the world, while server errors pass through the run's latch when the context has
 * one.
 */
#include "extension/e2e/step_helpers.hpp"

#include <limits>

#include "engine/input/input.hpp"
#include "engine/input/input_event_key.hpp"
#include "engine/object/ref.hpp"
#include "extension/e2e/server_error_latch.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// Slots count from 0 while the keys count from 1: slot 0 sends KEY_1 and slot 8 sends KEY_9.
// Higher slots are ignored, as they would run past the digit keys.
void feed_special_key(std::uint32_t slot, bool pressed) {
    if (slot > 8) return;
    engine::Ref<engine::InputEventKey> event = engine::make_ref<engine::InputEventKey>();
    event->set_keycode(static_cast<engine::Key>(engine::KEY_1 + static_cast<std::int64_t>(slot)));
    event->set_pressed(pressed);
    // Enters as a key event, so it takes the same path through the input system as a real key
    // press, unlike the fire helpers, which set an action directly.
    engine::Input::get_singleton()->parse_input_event(event);
}

}  // namespace

// The action stays pressed until the matching release call, so a scenario has to pair the two.
void press_fire_gun() { engine::Input::get_singleton()->action_press("fire_gun", 1.0f); }
void release_fire_gun() { engine::Input::get_singleton()->action_release("fire_gun"); }
void press_fire_missile() { engine::Input::get_singleton()->action_press("fire_missile", 1.0f); }
void release_fire_missile() { engine::Input::get_singleton()->action_release("fire_missile"); }
// Sends the key-down half only; releasing takes a second call with the same slot.
void press_special_key(std::uint32_t slot) { feed_special_key(slot, true); }
void release_special_key(std::uint32_t slot) { feed_special_key(slot, false); }

std::int64_t world_local_player_id(const ScenarioContext& ctx) {
    const VxWorld* w = ctx.world.get();
    return w ? w->get_local_player_id() : -1;
}

std::int64_t world_player_id_by_name(const ScenarioContext& ctx, const std::string& name) {
    const VxWorld* w = ctx.world.get();
    return w ? w->player_id_by_name(name) : -1;
}

bool world_ship_exists(const ScenarioContext& ctx, std::int64_t ship_id) {
    const VxWorld* w = ctx.world.get();
    // Negative ids are turned away before the cast, because -1 would become 18446744073709551615
    // as an unsigned id.
    return w && ship_id >= 0 && w->world.ship_by_id(static_cast<std::uint64_t>(ship_id)) != nullptr;
}

std::int64_t world_account_funds(const ScenarioContext& ctx) {
    const VxWorld* w = ctx.world.get();
    return w ? w->account_funds() : 0;
}

std::uint8_t world_account_selected_slot(const ScenarioContext& ctx) {
    const VxWorld* w = ctx.world.get();
    // Narrowed to 8 bits to match the slot type that the swap and sell requests take; a value of
    // -1 would read as 255.
    return w ? static_cast<std::uint8_t>(w->account_selected_slot()) : 0;
}

std::int64_t world_docked_station_id(const ScenarioContext& ctx) {
    const VxWorld* w = ctx.world.get();
    return w ? w->docked_station_value() : -1;
}

// Station ids from 0 up mean docked. A missing world yields -1 and so reads as not docked, which
// by itself does not prove that a ship is flying.
bool world_is_docked(const ScenarioContext& ctx) { return world_docked_station_id(ctx) >= 0; }

std::int64_t world_projectile_count(const ScenarioContext& ctx) {
    const VxWorld* w = ctx.world.get();
    return w ? w->projectile_count() : 0;
}

std::string world_local_ship_def_id(const ScenarioContext& ctx) {
    const VxWorld* w = ctx.world.get();
    return w ? w->local_ship_def_id() : std::string();
}

// Measures from the local player's ship, so it needs a world, a local id of at least 0 and a ship
// with that id; without one of them the answer is -1.
std::int64_t world_nearest_station_id(const ScenarioContext& ctx) {
    const VxWorld* w = ctx.world.get();
    if (!w) return -1;
    const std::int64_t local = w->get_local_player_id();
    if (local < 0) return -1;
    const Ship* ship = w->world.ship_by_id(static_cast<std::uint64_t>(local));
    if (!ship) return -1;
    // Starts at the largest finite float, so the first station at an ordinary distance replaces
    // it.
    float best = std::numeric_limits<float>::max();
    std::int64_t result = -1;
    for (const Station& station : w->world.stations) {
        const float dx = station.x - ship->x;
        const float dy = station.y - ship->y;
        // Squared distance keeps the same order as the true one and saves the root: offsets of 3
        // and 4 give 25, which still beats offsets of 6 and 0 with 36.
        const float d = dx * dx + dy * dy;
        // Strictly nearer only: the first of equal stations wins, and a
        // distance that overflows to infinity (or is NaN) never does.
        if (d < best) {
            best = d;
            // The packed id is turned into the signed form that world_dock_at takes, which leaves
            // -1 free to mean no station.
            result = static_cast<std::int64_t>(station.id.to_packed());
        }
    }
    // Still -1 when the list is empty or no station had a usable distance.
    return result;
}

// The ship readers take a ship id and look at a ship in the world, whereas the hangar readers
// further down take a slot index of the account.
std::int64_t world_ship_gun_count(const ScenarioContext& ctx, std::int64_t ship_id) {
    const VxWorld* w = ctx.world.get();
    return w ? w->ship_gun_count(ship_id) : 0;
}

std::string world_ship_gun_def_at(const ScenarioContext& ctx, std::int64_t ship_id, std::int64_t gun_slot) {
    const VxWorld* w = ctx.world.get();
    return w ? w->ship_gun_def_at(ship_id, gun_slot) : std::string();
}

std::string world_ship_missile_def_at(const ScenarioContext& ctx, std::int64_t ship_id, std::int64_t bank_slot) {
    const VxWorld* w = ctx.world.get();
    return w ? w->ship_missile_def_at(ship_id, bank_slot) : std::string();
}

std::string world_ship_shield_id(const ScenarioContext& ctx, std::int64_t ship_id) {
    const VxWorld* w = ctx.world.get();
    return w ? w->ship_shield_id(ship_id) : std::string();
}

std::string world_ship_capacitor_id(const ScenarioContext& ctx, std::int64_t ship_id) {
    const VxWorld* w = ctx.world.get();
    return w ? w->ship_capacitor_id(ship_id) : std::string();
}

std::string world_ship_generator_id(const ScenarioContext& ctx, std::int64_t ship_id) {
    const VxWorld* w = ctx.world.get();
    return w ? w->ship_generator_id(ship_id) : std::string();
}

float world_ship_max_energy(const ScenarioContext& ctx, std::int64_t ship_id) {
    const VxWorld* w = ctx.world.get();
    return w ? w->ship_max_energy(ship_id) : 0.0f;
}

float world_ship_max_shield(const ScenarioContext& ctx, std::int64_t ship_id) {
    const VxWorld* w = ctx.world.get();
    return w ? w->ship_max_shield(ship_id) : 0.0f;
}

std::int64_t world_ship_special_count(const ScenarioContext& ctx, std::int64_t ship_id) {
    const VxWorld* w = ctx.world.get();
    return w ? w->ship_special_count(ship_id) : 0;
}

float world_ship_special_cooldown_remaining(const ScenarioContext& ctx, std::int64_t ship_id,
                                            std::int64_t special_slot) {
    const VxWorld* w = ctx.world.get();
    const float remaining = w ? w->ship_special_cooldown_remaining(ship_id, special_slot) : 0.0f;
    return remaining > 0.0f ? remaining : 0.0f;  // never below 0, NaN read as ready
}

// An empty text stands for a missing world as well as for what the world reports as empty, so a
// caller waiting for a slot to clear cannot tell the two apart.
std::string world_hangar_ship_def_at(const ScenarioContext& ctx, std::int64_t hangar_slot) {
    const VxWorld* w = ctx.world.get();
    return w ? w->hangar_ship_def_at(hangar_slot) : std::string();
}

std::int64_t world_hangar_gun_slot_count(const ScenarioContext& ctx, std::int64_t hangar_slot) {
    const VxWorld* w = ctx.world.get();
    return w ? w->hangar_gun_slot_count(hangar_slot) : 0;
}

std::string world_hangar_gun_at(const ScenarioContext& ctx, std::int64_t hangar_slot, std::int64_t gun_slot) {
    const VxWorld* w = ctx.world.get();
    return w ? w->hangar_gun_at(hangar_slot, gun_slot) : std::string();
}

std::string world_hangar_special_at(const ScenarioContext& ctx, std::int64_t hangar_slot,
                                    std::int64_t special_slot) {
    const VxWorld* w = ctx.world.get();
    return w ? w->hangar_special_at(hangar_slot, special_slot) : std::string();
}

// Serves the module kinds that need no slot index of their own. The kind must match exactly; other
// words, including those for guns, missiles and specials, give an empty text.
std::string world_hangar_module_at(const ScenarioContext& ctx, std::int64_t hangar_slot, const std::string& kind) {
    const VxWorld* w = ctx.world.get();
    if (!w) return {};
    if (kind == "shield") return w->hangar_shield_at(hangar_slot);
    if (kind == "capacitor") return w->hangar_capacitor_at(hangar_slot);
    if (kind == "generator") return w->hangar_generator_at(hangar_slot);
    return {};
}

std::string world_hangar_missile_bank_at(const ScenarioContext& ctx, std::int64_t hangar_slot,
                                         std::int64_t bank_slot) {
    const VxWorld* w = ctx.world.get();
    return w ? w->hangar_missile_bank_at(hangar_slot, bank_slot) : std::string();
}

std::int64_t world_hangar_cargo_qty(const ScenarioContext& ctx, std::int64_t hangar_slot,
                                    const std::string& trade_good_id) {
    const VxWorld* w = ctx.world.get();
    return w ? w->hangar_cargo_qty(hangar_slot, trade_good_id) : 0;
}

std::int64_t world_gun_inventory_count_of(const ScenarioContext& ctx, const std::string& def_id) {
    const VxWorld* w = ctx.world.get();
    return w ? w->gun_inventory_count_of(def_id) : 0;
}

std::int64_t world_missile_inventory_count_of(const ScenarioContext& ctx, const std::string& def_id) {
    const VxWorld* w = ctx.world.get();
    return w ? w->missile_inventory_count_of(def_id) : 0;
}

std::int64_t world_special_inventory_count_of(const ScenarioContext& ctx, const std::string& def_id) {
    const VxWorld* w = ctx.world.get();
    return w ? w->special_inventory_count_of(def_id) : 0;
}

std::string world_take_last_server_error(const ScenarioContext& ctx) {
    VxWorld* w = ctx.world.get();
    if (ctx.server_errors) {
        // Absorbs first, so an error that arrived after the latch was last filled is returned by
        // this call and not by the next. A null world is accepted, and an error already held can
        // still be taken then.
        ctx.server_errors->absorb(w);
        return ctx.server_errors->take();
    }
    // Without a latch the world's own take call is used.
    return w ? w->take_last_server_error() : std::string();
}

void world_buy_ship_into(const ScenarioContext& ctx, const std::string& ship_def_id, std::int64_t hangar_slot) {
    // Calls the world directly, while selling and swapping put a command in its queue. In each
    // case the scenario has to poll for the effect, as nothing is returned.
    if (VxWorld* w = ctx.world.get()) w->buy_ship_into(ship_def_id, hangar_slot);
}

void world_sell_hangar_ship(const ScenarioContext& ctx, std::uint8_t hangar_slot) {
    if (VxWorld* w = ctx.world.get()) w->queue_command(WorldCommand{WorldCommand::SellShip{hangar_slot}});
}

void world_swap_to_hangar_slot(const ScenarioContext& ctx, std::uint8_t hangar_slot) {
    if (VxWorld* w = ctx.world.get()) w->queue_command(WorldCommand{WorldCommand::SwapSlot{hangar_slot}});
}

void world_request_undock(const ScenarioContext& ctx) {
    // Sends the request without checking that the ship is docked; a scenario that may already be
    // flying tests that first.
    if (VxWorld* w = ctx.world.get()) w->request_undock();
}

void world_dock_at(const ScenarioContext& ctx, std::int64_t station_id) {
    // Passes the station id on unchecked, so a caller should handle the -1 of
    // world_nearest_station_id before it gets here.
    if (VxWorld* w = ctx.world.get()) w->dock_at(station_id);
}

}  // namespace vx
