// VxWorld: the requests that go out through the outbox. Each record is
// complete before it is appended; the network client takes the whole list
// once per frame and sends the records in order. Nothing here checks a slot,
// an id or the funds: the server decides and answers. A value too wide for
// its field on the wire is refused with a warning instead of being cut to
// its low bits, which would silently turn it into another valid request
// (slot 256 selling slot 0, quantity -1 trading 4,294,967,295 units).

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/object/class_builder.hpp"
#include "engine/output/output_sink.hpp"
#include "extension/world/world.hpp"

namespace vx {

namespace {

// `value` as a field of type Field when it fits; otherwise a warning naming
// the method, the field and the value, and none.
template <class Field>
std::optional<Field> checked_field(const char* method, const char* field, std::int64_t value) {
    // The sign is tested first, so the cast to unsigned only ever sees non-negative numbers, and
    // the comparison itself runs in 64 bits before anything is narrowed. For an 8-bit field 0 and
    // 255 pass, while 256 and -1 are refused.
    if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<Field>::max()) {
        // The limit in the message is taken from Field as well, so text and test cannot drift
        // apart: an 8-bit slot of 300 is reported as out of range 0..255. Callers queue nothing
        // after an empty result and need no warning of their own.
        engine::push_warning(fmt::format("{}: {} {} is out of range 0..{}; request not queued", method,
                                         field, value, std::numeric_limits<Field>::max()));
        return std::nullopt;
    }
    return static_cast<Field>(value);
}

// Milliseconds since 1970-01-01 UTC; 0 for a clock that reads earlier.
std::uint64_t system_wall_clock_ms() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // Clamped before the cast, because a negative count turned unsigned would become a time in the
    // very far future.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace

// The definition id is taken by value so that it can be moved into the record without a second
// copy. The warning names buy_ship_into, also when this method is called directly.
void VxWorld::queue_buy_ship(std::string ship_def_id, std::int64_t slot) {
    const auto narrow = checked_field<std::uint8_t>("buy_ship_into", "slot", slot);
    if (!narrow) return;
    queue_command({WorldCommand::BuyShip{std::move(ship_def_id), *narrow}});
}

// The form offered to scripts. It adds no check of its own; queue_buy_ship tests the slot.
void VxWorld::buy_ship_into(const engine::String& ship_def_id, std::int64_t slot) {
    queue_buy_ship(ship_def_id, slot);
}

// The slot must fit 8 bits, which is wider than the hangar range given in the method's bound
// description. Slot 200 is therefore queued and left to the server, while 256 is stopped here.
void VxWorld::sell_hangar_ship(std::int64_t slot) {
    if (const auto narrow = checked_field<std::uint8_t>("sell_hangar_ship", "slot", slot)) {
        queue_command({WorldCommand::SellShip{*narrow}});
    }
}

void VxWorld::swap_to_hangar_slot(std::int64_t slot) {
    // The selected slot changes only when the server's answer arrives.
    if (const auto narrow = checked_field<std::uint8_t>("swap_to_hangar_slot", "slot", slot)) {
        queue_command({WorldCommand::SwapSlot{*narrow}});
    }
}

// Replaces a module through two or three separate requests. Both numbers are checked before the
// first one is queued, so a bad module_slot cannot leave a purchase in the outbox without its
// equip request.
void VxWorld::install_module(std::int64_t hangar_slot, const engine::String& module_type,
                             std::int64_t module_slot, const engine::String& def_id) {
    const auto slot = checked_field<std::uint8_t>("install_module", "hangar_slot", hangar_slot);
    if (!slot) return;
    const auto mount = checked_field<std::uint32_t>("install_module", "module_slot", module_slot);
    if (!mount) return;
    // Looked up before the requests are queued, since the sale at the end needs the id of the
    // module being replaced. An empty result is taken as a free mount.
    std::string displaced = installed_module_at(hangar_slot, module_type, module_slot);
    // The order matters because the records are sent as queued: the new module is bought before
    // the request that fits it, and the old one is sold after the equip request that takes it out
    // of the mount.
    queue_command({WorldCommand::BuyModule{module_type, def_id}});
    queue_command({WorldCommand::EquipModule{*slot, module_type, *mount, def_id}});
    if (!displaced.empty()) {
        queue_command({WorldCommand::SellModule{module_type, std::move(displaced)}});
    }
}

// Queues both requests or neither: a number out of range, or a mount with nothing in it, ends the
// method before the outbox is touched.
void VxWorld::uninstall_module(std::int64_t hangar_slot, const engine::String& module_type,
                               std::int64_t module_slot) {
    const auto slot = checked_field<std::uint8_t>("uninstall_module", "hangar_slot", hangar_slot);
    if (!slot) return;
    const auto mount = checked_field<std::uint32_t>("uninstall_module", "module_slot", module_slot);
    if (!mount) return;
    std::string fitted = installed_module_at(hangar_slot, module_type, module_slot);
    if (fitted.empty()) return;
    // The module leaves its mount first and is sold second; the sale names the type and definition
    // only, not the slot it came from.
    queue_command({WorldCommand::UnequipModule{*slot, module_type, *mount}});
    queue_command({WorldCommand::SellModule{module_type, std::move(fitted)}});
}

// The id is converted without a range check because it keeps its full 64 bits. A negative id
// becomes the unsigned number with the same bits.
void VxWorld::request_trade_prices(std::int64_t station_id) {
    queue_command({WorldCommand::TradePrices{static_cast<std::uint64_t>(station_id)}});
}

void VxWorld::request_trade_buy(std::int64_t station_id, const engine::String& trade_good_id,
                                std::int64_t quantity) {
    // Only the quantity is narrowed, to 32 bits, so only it is checked. A quantity of 0 passes and
    // is queued like the others.
    if (const auto narrow = checked_field<std::uint32_t>("request_trade_buy", "quantity", quantity)) {
        queue_command(
            {WorldCommand::TradeBuy{static_cast<std::uint64_t>(station_id), trade_good_id, *narrow}});
    }
}

void VxWorld::request_trade_sell(std::int64_t station_id, const engine::String& trade_good_id,
                                 std::int64_t quantity) {
    if (const auto narrow = checked_field<std::uint32_t>("request_trade_sell", "quantity", quantity)) {
        queue_command(
            {WorldCommand::TradeSell{static_cast<std::uint64_t>(station_id), trade_good_id, *narrow}});
    }
}

// Applies the new team locally without waiting for an answer: to the remembered team, the ship in
// the zone and the player's entry. The notice to the server is queued last.
void VxWorld::set_local_ship_team(std::int64_t team) {
    if (!local_player.local_id) {
        engine::push_warning("set_local_ship_team: no local player id");
        return;
    }
    // Checked before the first write, so a refused team leaves every local copy as it was.
    const auto narrow = checked_field<std::uint8_t>("set_local_ship_team", "team", team);
    if (!narrow) return;
    const std::uint64_t pid = *local_player.local_id;
    engine::print(fmt::format("[team] set_local_ship_team: pid={} team={}", pid, team));
    // local_ship_team answers with this value while the local player has no ship in the zone.
    local_team = team;
    if (Ship* ship = world.ship_by_id(pid)) ship->team = *narrow;
    PlayerEntry* entry = world.player_entry(pid);
    // A player without an entry gets one here, so that ship_team_id can give his team even when he
    // has no ship. The insertion yields an iterator to the stored entry, and the pointer is aimed
    // at that one, not at the temporary.
    if (!entry) entry = &world.players.insert_or_assign(pid, PlayerEntry(pid)).first->second;
    entry->team = *narrow;
    queue_command({WorldCommand::TeamChange{pid, *narrow}});
}

// Moves the ship in the zone copy and its visual, then reports the same point and heading to the
// server. Without a local player id it does nothing, as the report would have no sender.
void VxWorld::set_local_ship_position(float x, float y, float heading) {
    if (!local_player.local_id) return;
    const std::uint64_t pid = *local_player.local_id;
    // The ship and its visual are looked up separately, and either may be missing without holding
    // back the other or the report. Speed is zeroed, so the ship stands still at its new place.
    if (Ship* ship = world.ship_by_id(pid)) {
        ship->x = x;
        ship->y = y;
        ship->angle = heading;
        ship->speed = 0.0f;
    }
    if (engine::Node2D* visual = local_ship_visual()) {
        visual->set_position(engine::Vector2(x, y));
        visual->set_rotation(heading);
    }
    WorldCommand::Position report;
    report.player_id = pid;
    report.x = x;
    report.y = y;
    report.heading = heading;
    // A clock supplied through wall_clock_ takes precedence; the system clock serves only when
    // none is set.
    report.timestamp = wall_clock_ ? wall_clock_() : system_wall_clock_ms();
    queue_command({std::move(report)});
}

// The names in braces follow the order of the C++ parameters, so a changed signature needs its
// list changed too. Of the two ship purchase methods only buy_ship_into is bound.
void VxWorld::bind_outbox_methods(engine::ClassBuilder<VxWorld>& c) {
    c.method("install_module", &VxWorld::install_module,
             {"hangar_slot", "module_type", "module_slot", "def_id"})
        .doc("Install module [code]def_id[/code] into [code](hangar_slot, module_slot)[/code] of the "
             "given [code]module_type[/code]. If the slot is occupied, the displaced module is sold. "
             "[code]module_slot[/code] is ignored for shield/capacitor/generator (single-slot) — pass "
             "0. The player sees a net price of [code]new_cost - displaced_cost/2[/code], charged by "
             "the server across the three queued messages (Buy → Equip → optional Sell of "
             "displaced).");
    c.method("uninstall_module", &VxWorld::uninstall_module, {"hangar_slot", "module_type", "module_slot"})
        .doc("Uninstall the module currently in [code](hangar_slot, module_slot)[/code] of the given "
             "type, refunding its sell value.");
    c.method("request_trade_prices", &VxWorld::request_trade_prices, {"station_id"})
        .doc("Request current trade prices from a station.");
    c.method("request_trade_buy", &VxWorld::request_trade_buy, {"station_id", "trade_good_id", "quantity"})
        .doc("Buy [code]quantity[/code] units of [code]trade_good_id[/code] from a station.");
    c.method("request_trade_sell", &VxWorld::request_trade_sell,
             {"station_id", "trade_good_id", "quantity"})
        .doc("Sell [code]quantity[/code] units of [code]trade_good_id[/code] to a station.");
    c.method("buy_ship_into", &VxWorld::buy_ship_into, {"ship_def_id", "slot"})
        .doc("Request to buy [code]ship_def_id[/code] into hangar [code]slot[/code] (0–3).");
    c.method("sell_hangar_ship", &VxWorld::sell_hangar_ship, {"slot"})
        .doc("Request to sell the ship at hangar [code]slot[/code] (0–3).");
    c.method("swap_to_hangar_slot", &VxWorld::swap_to_hangar_slot, {"slot"})
        .doc("Activate the ship at hangar [code]slot[/code] (0–3).");
    c.method("set_local_ship_position", &VxWorld::set_local_ship_position, {"x", "y", "heading"})
        .doc("Test and administration tool: teleport the local ship to [code](x, y)[/code] facing "
             "[code]heading[/code] and notify the server at once.");
    c.method("set_local_ship_team", &VxWorld::set_local_ship_team, {"team"})
        .doc("Change the local player's team and send a team-change notice to the server.");
}

}  // namespace vx
