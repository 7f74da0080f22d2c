/*
 * Builds one ClientMsg from the arguments of a call and hands it to send, which encodes it, counts
 * it and queues it on the outbound channel. The helpers at the top fit the engine's 64-bit ints
 * and doubles to the narrower message fields, so that the same kind of argument is converted alike
 * throughout. The methods return nothing and see no answer from the server. set_sender has to
 * supply a sender first; until then messages vanish uncounted. The byte and message counts gather
 * in send until take_counters reads and clears them.
 */
#include "extension/net/game_bridge.hpp"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/output/output_sink.hpp"
#include "engine/variant/variant.hpp"
#include "extension/net/outbound_frame.hpp"

namespace vx {

namespace {

using Msg = ClientMsg;

// Engine ints keep their bit pattern as u64 and their low bits in narrower
// fields; every narrowing goes through the unsigned pattern so that it is
// modular and never range-checked.
std::uint64_t u64(std::int64_t value) { return static_cast<std::uint64_t>(value); }
// Values from 0 to 4294967295 come through unchanged; -1 becomes 4294967295 and 4294967296 becomes
// 0.
std::uint32_t u32(std::int64_t value) { return static_cast<std::uint32_t>(u64(value)); }
// The low 32 bits reread as signed: -5 stays -5, while 2147483648 becomes -2147483648.
std::int32_t i32(std::int64_t value) { return static_cast<std::int32_t>(u32(value)); }
// Keeps the low 8 bits: 255 stays 255, 256 becomes 0 and -1 becomes 255.
std::uint8_t u8(std::int64_t value) { return static_cast<std::uint8_t>(u64(value)); }

// The engine side holds such an id as one packed int. Passing on the bare bits keeps an id whose
// top bit is set, which shows up as a negative int, intact.
FireId fire_id(std::int64_t packed) { return FireId::from_packed(u64(packed)); }
BaseId base_id(std::int64_t packed) { return BaseId::from_packed(u64(packed)); }

// Round to the nearest f32; doubles beyond the f32 range become infinities.
float f32(double value) { return engine::detail::narrow_to_float(value); }

// The drones of a position report: arrays of at least four floats (x, y,
// heading, velocity). Anything that is not an untyped array, or is shorter,
// is skipped; a non-float among the first four fails the whole report, so
// the caller sends nothing.
std::vector<DroneState> drone_states(const engine::Array& drones) {
    std::vector<DroneState> states;
    for (std::size_t i = 0; i < drones.size(); ++i) {
        const engine::Array* drone = drones[i].get_if<engine::Array>();
        // The null test has to come first, since get_if gives null for an entry of another type. A
        // skipped entry leaves no gap: if the second of three drones is too short, the third
        // becomes state 1. Values after the fourth are ignored.
        if (!drone || drone->is_typed() || drone->size() < 4) continue;
        float values[4];
        for (std::size_t k = 0; k < 4; ++k) {
            try {
                values[k] = f32((*drone)[k].to<double>());
            } catch (const engine::VariantConversionError& e) {
                // Rethrown with the place of the bad value, counted from 0 in the array as it was
                // passed, skipped entries included: a bad heading in the second drone reads
                // "drones[1][2]: ...".
                throw engine::VariantConversionError(fmt::format("drones[{}][{}]: {}", i, k, e.what()));
            }
        }
        states.push_back(DroneState{values[0], values[1], values[2], values[3]});
    }
    return states;
}

// Shared by send_gun_hit and send_missile_hit, so both turn the type and id pairs of shooter and
// target into combat ids in the same way.
Msg::GunHit gun_hit(std::int64_t shooter_type, std::int64_t shooter_id, std::int64_t fire, std::int64_t target_type,
                    std::int64_t target_id, bool hit_shield, float shield_hp, float structure_hp) {
    return Msg::GunHit{CombatId::from_pair(shooter_type, shooter_id), fire_id(fire),
                       CombatId::from_pair(target_type, target_id), hit_shield, shield_hp, structure_hp};
}

// The four chat methods differ only in the channel they pass. The channel is taken by value and
// moved on into the message.
Msg chat(ChatChannel::Variant channel, const engine::String& message) {
    return Msg::Chat{ChatChannel{std::move(channel)}, message};
}

}  // namespace

void VxGameBridge::send_position(std::int64_t player_id, float x, float y, float heading, float velocity,
                                 const engine::String& keys, const engine::String& cloak, std::int64_t timestamp,
                                 float old_sector_x, float old_sector_y, std::int64_t error_check,
                                 const engine::Array& drones) {
    // Converted before the message is built: an exception over a bad drone value leaves this
    // method before anything is encoded, counted or queued. An empty array is fine and gives a
    // report without drones.
    std::vector<DroneState> states = drone_states(drones);
    // The player id and the timestamp keep their 64 bits, the error check its low 32. The drone
    // list is moved, as it is not needed afterwards.
    send(Msg::Position{u64(player_id), x, y, heading, velocity, keys, cloak, u64(timestamp), old_sector_x,
                       old_sector_y, u32(error_check), std::move(states)});
}

void VxGameBridge::send_position_inactive() { send(Msg::PositionInactive{}); }

void VxGameBridge::send_jump_drive(float x, float y) { send(Msg::JumpDrive{x, y}); }

void VxGameBridge::send_gun_fired(std::int64_t player_id, float x, float y, float velocity, float rotation,
                                  const engine::String& gun_type, std::int64_t fire, std::int64_t timestamp,
                                  bool is_turret) {
    // The parameter is called fire because one named fire_id would hide the helper function used
    // here. Scripts still see the name fire_id, which _bind_methods gives it.
    send(Msg::GunFired{u64(player_id), x, y, velocity, rotation, gun_type, fire_id(fire), u64(timestamp),
                       is_turret});
}

void VxGameBridge::send_missile_fired(std::int64_t player_id, float x, float y, float velocity, float rotation,
                                      const engine::String& missile_type, std::int64_t fire,
                                      std::int64_t timestamp, std::int64_t target_id) {
    // A dumb-fire missile passes a negative target.
    std::optional<std::uint64_t> target;
    // Zero counts as a target: 0 sends target 0, while -1 leaves the optional empty.
    if (target_id >= 0) target = u64(target_id);
    send(Msg::MissileFired{u64(player_id), x, y, velocity, rotation, missile_type, fire_id(fire), u64(timestamp),
                           target});
}

void VxGameBridge::send_gun_hit(std::int64_t shooter_type, std::int64_t shooter_id, std::int64_t fire,
                                std::int64_t target_type, std::int64_t target_id, bool hit_shield,
                                float shield_hp, float structure_hp) {
    send(gun_hit(shooter_type, shooter_id, fire, target_type, target_id, hit_shield, shield_hp, structure_hp));
}

void VxGameBridge::send_missile_hit(std::int64_t shooter_type, std::int64_t shooter_id, std::int64_t fire,
                                    std::int64_t target_type, std::int64_t target_id, bool hit_shield,
                                    float shield_hp, float structure_hp) {
    // Built as a gun hit first to reuse the conversions, then copied field by field, since a
    // missile hit is a message type of its own. A field added to both messages has to be added to
    // this copy too.
    Msg::GunHit hit =
        gun_hit(shooter_type, shooter_id, fire, target_type, target_id, hit_shield, shield_hp, structure_hp);
    send(Msg::MissileHit{hit.shooter, hit.fire_id, hit.target, hit.hit_shield, hit.shield_hp, hit.structure_hp});
}

void VxGameBridge::send_special_activation(std::int64_t shooter_type, std::int64_t shooter_id,
                                           const engine::String& special_type, std::int64_t fire, float x,
                                           float y, float velocity, float rotation) {
    // The pair travels packed into one value, as the specials report it: the
    // id's top two bits are lost, and a type above 3 leaks its higher bits
    // into the id.
    const std::uint64_t packed = u64(shooter_type) | (u64(shooter_id) << 2);
    // The type sits in the low two bits and the id above them: type 2 with id 5 gives 2 | 20 = 22.
    // A type of 5 with id 4 gives 5 | 16 = 21, which reads back as type 1 with id 5.
    send(Msg::SpecialActivation{CombatId::from_packed(packed), special_type, fire_id(fire), x, y, velocity,
                                rotation});
}

// A mine is named by a fire id, as shots and missiles are, so its packed int goes through the same
// helper.
void VxGameBridge::send_mine_hit(std::int64_t mine_id) { send(Msg::MineHit{fire_id(mine_id)}); }

void VxGameBridge::send_flare_retarget(std::int64_t flare_id, const engine::PackedInt64Array& missile_ids) {
    // The missiles keep their order and any duplicates, and an empty array still sends a message,
    // with an empty list. The size is known, so reserving it first spares the vector from growing
    // step by step.
    std::vector<FireId> missiles;
    missiles.reserve(missile_ids.size());
    for (std::int64_t id : missile_ids) missiles.push_back(fire_id(id));
    send(Msg::FlareRetarget{fire_id(flare_id), std::move(missiles)});
}

void VxGameBridge::send_flare_expired(std::int64_t flare_id) { send(Msg::FlareExpired{fire_id(flare_id)}); }

void VxGameBridge::send_chat_global(const engine::String& message) { send(chat(ChatChannel::Global{}, message)); }

void VxGameBridge::send_chat_team(const engine::String& message) { send(chat(ChatChannel::Team{}, message)); }

void VxGameBridge::send_chat_squad(const engine::String& message) { send(chat(ChatChannel::Squad{}, message)); }

void VxGameBridge::send_chat_private(std::int64_t target_id, const engine::String& message) {
    // Private is the one channel that carries data of its own: the recipient's id, with its 64
    // bits kept.
    send(chat(ChatChannel::Private{u64(target_id)}, message));
}

void VxGameBridge::send_tracker_docked(std::int64_t player_id) {
    // The world's own docking request is the one that names the station.
    send(Msg::TrackerDocked{u64(player_id), std::nullopt});
}

void VxGameBridge::send_tracker_undocked(std::int64_t player_id, double x, double y, double heading,
                                         double velocity) {
    // These four arrive as doubles, where send_position takes floats, so they are rounded here:
    // 16777217.0 becomes 16777216.
    send(Msg::TrackerUndocked{u64(player_id), f32(x), f32(y), f32(heading), f32(velocity)});
}

void VxGameBridge::send_tracker_ship_change(std::int64_t player_id, const engine::String& ship_def_id,
                                            std::int64_t error_check) {
    send(Msg::TrackerShipChange{u64(player_id), ship_def_id, u32(error_check)});
}

void VxGameBridge::send_tracker_team_change(std::int64_t player_id, std::int64_t team_number) {
    // The team number has 8 bits in the message, so it arrives unchanged only from 0 to 255; 257
    // becomes 1.
    send(Msg::TrackerTeamChange{u64(player_id), u8(team_number)});
}

void VxGameBridge::send_tracker_score(std::int64_t player_id, std::int64_t score_award) {
    // The award is signed, so a loss of points travels as it is: -50 stays -50.
    send(Msg::TrackerScore{u64(player_id), i32(score_award)});
}

void VxGameBridge::send_tracker_ship_destroyed(std::int64_t player_id, std::int64_t killer_id,
                                               std::int64_t veteran_level, std::int64_t total_bounty,
                                               std::int64_t veteran_bounty) {
    // Three widths meet here: both ids keep 64 bits, the veteran level keeps its low 8 (300
    // becomes 44), and the two bounties keep their low 32 as signed numbers.
    send(Msg::TrackerShipDestroyed{u64(player_id), u64(killer_id), u8(veteran_level), i32(total_bounty),
                                   i32(veteran_bounty)});
}

void VxGameBridge::send_buy_module(const engine::String& module_type, const engine::String& def_id) {
    // Both texts go into the message as given; whether such a module exists is not looked up here.
    send(Msg::BuyModule{module_type, def_id});
}

void VxGameBridge::send_sell_module(const engine::String& module_type, const engine::String& def_id) {
    send(Msg::SellModule{module_type, def_id});
}

void VxGameBridge::send_equip_module(std::int64_t hangar_slot, const engine::String& module_type,
                                     std::int64_t module_slot, const engine::String& def_id) {
    // The two slots have different widths: the hangar slot keeps 8 bits and the module slot 32, so
    // a slot of -1 becomes 255 in the first and 4294967295 in the second.
    send(Msg::EquipModule{u8(hangar_slot), module_type, u32(module_slot), def_id});
}

void VxGameBridge::send_unequip_module(std::int64_t hangar_slot, const engine::String& module_type,
                                       std::int64_t module_slot) {
    // The slots are narrowed as in send_equip_module, so the same arguments name the same slot in
    // both messages.
    send(Msg::UnequipModule{u8(hangar_slot), module_type, u32(module_slot)});
}

void VxGameBridge::send_trade_request_prices(std::int64_t station_id) {
    send(Msg::TradeRequestPrices{base_id(station_id)});
}

void VxGameBridge::send_trade_buy(std::int64_t station_id, const engine::String& trade_good_id,
                                  std::int64_t quantity) {
    // The quantity is unsigned in the message and keeps its low 32 bits; it arrives unchanged from
    // 0 to 4294967295. send_trade_sell follows the same rule.
    send(Msg::TradeBuy{base_id(station_id), trade_good_id, u32(quantity)});
}

void VxGameBridge::send_trade_sell(std::int64_t station_id, const engine::String& trade_good_id,
                                   std::int64_t quantity) {
    send(Msg::TradeSell{base_id(station_id), trade_good_id, u32(quantity)});
}

// A crate is addressed by a fire id, not by a base id as stations are.
void VxGameBridge::send_pickup_cargo(std::int64_t fire) { send(Msg::PickupCargo{fire_id(fire)}); }

void VxGameBridge::send_squad_base_request_info(std::int64_t base) {
    send(Msg::SquadBaseRequestInfo{base_id(base)});
}

void VxGameBridge::send_squad_base_damage(std::int64_t base, float damage) {
    send(Msg::SquadBaseDamage{base_id(base), damage});
}

void VxGameBridge::send_meteor_damage(std::int64_t meteor_id, std::int64_t player_id, std::int64_t error_check) {
    // A meteor shares the id form of bases, hence base_id, while the player id is a plain number
    // and is not unpacked.
    send(Msg::MeteorDamage{base_id(meteor_id), u64(player_id), u32(error_check)});
}

// Not registered in _bind_methods, so this log-in is for C++ callers; the token is passed on as it
// was given.
void VxGameBridge::send_zone_login(const engine::String& token) { send(Msg::ZoneLogin{token}); }

void VxGameBridge::send(const ClientMsg& message) {
    // Leaving here also leaves both counters alone, so a message sent while unwired never shows up
    // in the statistics.
    if (!sender_) return;
    auto frame = encode_outbound_frame(message);
    if (const std::string* error = std::get_if<std::string>(&frame)) {
        // A message that fails to encode is dropped before the counting below, so it adds neither
        // bytes nor a message.
        engine::push_warning(fmt::format("game_bridge: serialize failed: {}", *error));
        return;
    }
    FrameBuffer& payload = std::get<FrameBuffer>(frame);
    // The size has to be read before the frame is moved into the channel, because a moved-from
    // buffer need not keep it. Counting comes before the send, so a message that a closed channel
    // refuses is still counted.
    sent_bytes_ += payload.size();
    sent_messages_ += 1;
    // The sender stays stored after a refusal, so later messages are counted and warned about in
    // the same way until set_sender replaces or clears it.
    if (!sender_->send(std::move(payload))) {
        engine::push_warning("game_bridge: channel closed, message dropped");
    }
}

void VxGameBridge::set_sender(Sender<FrameBuffer> sender) {
    // An empty sender becomes an empty optional, the one thing send tests. The counters are not
    // touched, so bytes counted before a change of connection remain for the next take_counters.
    if (sender) {
        sender_ = std::move(sender);
    } else {
        sender_.reset();
    }
}

GameBridgeCounters VxGameBridge::take_counters() {
    // The counts are copied before they are cleared, so a message falls into exactly one reading.
    // After three frames of 40 bytes this returns 120 bytes and 3 messages; a second call with
    // nothing sent between returns 0 and 0.
    GameBridgeCounters counters{sent_bytes_, sent_messages_};
    sent_bytes_ = 0;
    sent_messages_ = 0;
    return counters;
}

// Publishes the script-facing messages. send_zone_login, send, set_sender and take_counters are
// left out and so stay out of reach of scripts.
void VxGameBridge::_bind_methods(engine::ClassBuilder<VxGameBridge>& c) {
    c.doc("Thin bridge node for game and zone operations. Holds a cloned sender from VxNetworkSocket&#39;s game "
          "channel.[br][br]GDScript calls typed methods here (send position, fire gun, chat, etc.) instead of "
          "manually constructing byte arrays.");

    // The names in braces follow the order of the C++ parameters and have to be kept in step with
    // the signature, as in the registrations below.
    c.method("send_position", &VxGameBridge::send_position,
             {"player_id", "x", "y", "heading", "velocity", "keys", "cloak", "timestamp", "old_sector_x",
              "old_sector_y", "error_check", "drones"})
        .doc("Send the local player&#39;s position and velocity snapshot (every network tick). [code]keys[/code] "
             "and [code]cloak[/code] are the key-state and cloak-status texts; [code]drones[/code] holds one "
             "array [code][x, y, heading, velocity][/code] of floats per drone.");
    c.method("send_position_inactive", &VxGameBridge::send_position_inactive)
        .doc("Tell the server that the player is idle.");
    c.method("send_jump_drive", &VxGameBridge::send_jump_drive, {"x", "y"})
        .doc("Jump to the world coordinates ([code]x[/code], [code]y[/code]).");

    c.method("send_gun_fired", &VxGameBridge::send_gun_fired,
             {"player_id", "x", "y", "velocity", "rotation", "gun_type", "fire_id", "timestamp", "is_turret"})
        .doc("Report a gun shot fired by the local player.");
    c.method("send_missile_fired", &VxGameBridge::send_missile_fired,
             {"player_id", "x", "y", "velocity", "rotation", "missile_type", "fire_id", "timestamp", "target_id"})
        .doc("Report a missile launched by the local player; a negative [code]target_id[/code] fires without "
             "a target.");
    c.method("send_gun_hit", &VxGameBridge::send_gun_hit,
             {"shooter_type", "shooter_id", "fire_id", "target_type", "target_id", "hit_shield", "shield_hp",
              "structure_hp"})
        .doc("Report a gun hit by the local player ([code]hit_shield[/code] tells whether shields were up).");
    c.method("send_missile_hit", &VxGameBridge::send_missile_hit,
             {"shooter_type", "shooter_id", "fire_id", "target_type", "target_id", "hit_shield", "shield_hp",
              "structure_hp"})
        .doc("Report a missile hit by the local player ([code]hit_shield[/code] tells whether shields were "
             "up).");
    c.method("send_special_activation", &VxGameBridge::send_special_activation,
             {"shooter_type", "shooter_id", "special_type", "fire_id", "x", "y", "velocity", "rotation"})
        .doc("Report a special fired by the local player.");
    c.method("send_mine_hit", &VxGameBridge::send_mine_hit, {"mine_id"})
        .doc("Report a mine that detonated on the local player.");
    // The second argument is a packed array of 64-bit ints, whereas the drones of send_position
    // come as an untyped array whose entries are checked one by one.
    c.method("send_flare_retarget", &VxGameBridge::send_flare_retarget, {"flare_id", "missile_ids"})
        .doc("Report that a flare drew one or more seeker missiles.");
    c.method("send_flare_expired", &VxGameBridge::send_flare_expired, {"flare_id"})
        .doc("Report that a flare expired or was destroyed.");

    c.method("send_chat_global", &VxGameBridge::send_chat_global, {"message"})
        .doc("Send a chat message to everyone in the zone.");
    c.method("send_chat_team", &VxGameBridge::send_chat_team, {"message"}).doc("Send a chat message to the team.");
    c.method("send_chat_squad", &VxGameBridge::send_chat_squad, {"message"})
        .doc("Send a chat message to the squad.");
    c.method("send_chat_private", &VxGameBridge::send_chat_private, {"target_id", "message"})
        .doc("Whisper to another player.");

    c.method("send_tracker_docked", &VxGameBridge::send_tracker_docked, {"player_id"})
        .doc("Notify that the player docked.");
    c.method("send_tracker_undocked", &VxGameBridge::send_tracker_undocked,
             {"player_id", "x", "y", "heading", "velocity"})
        .doc("Notify that the player undocked, with where the ship starts.");
    c.method("send_tracker_ship_change", &VxGameBridge::send_tracker_ship_change,
             {"player_id", "ship_def_id", "error_check"})
        .doc("Notify that the player changed ship.");
    c.method("send_tracker_team_change", &VxGameBridge::send_tracker_team_change, {"player_id", "team_number"})
        .doc("Notify that the player changed team.");
    c.method("send_tracker_score", &VxGameBridge::send_tracker_score, {"player_id", "score_award"})
        .doc("Notify a change of the player&#39;s score.");
    c.method("send_tracker_ship_destroyed", &VxGameBridge::send_tracker_ship_destroyed,
             {"player_id", "killer_id", "veteran_level", "total_bounty", "veteran_bounty"})
        .doc("Notify that the player&#39;s ship was destroyed.");

    c.method("send_buy_module", &VxGameBridge::send_buy_module, {"module_type", "def_id"})
        .doc("Buy a module into the unequipped inventory.");
    c.method("send_sell_module", &VxGameBridge::send_sell_module, {"module_type", "def_id"})
        .doc("Sell an unequipped module.");
    c.method("send_equip_module", &VxGameBridge::send_equip_module,
             {"hangar_slot", "module_type", "module_slot", "def_id"})
        .doc("Move a module from the inventory onto a slot of a hangar ship.");
    c.method("send_unequip_module", &VxGameBridge::send_unequip_module, {"hangar_slot", "module_type", "module_slot"})
        .doc("Move a module off a slot of a hangar ship into the inventory.");

    c.method("send_trade_request_prices", &VxGameBridge::send_trade_request_prices, {"station_id"})
        .doc("Request the trade prices of a station.");
    c.method("send_trade_buy", &VxGameBridge::send_trade_buy, {"station_id", "trade_good_id", "quantity"})
        .doc("Buy [code]quantity[/code] units of a trade good at a station.");
    c.method("send_trade_sell", &VxGameBridge::send_trade_sell, {"station_id", "trade_good_id", "quantity"})
        .doc("Sell [code]quantity[/code] units of a trade good at a station.");
    c.method("send_pickup_cargo", &VxGameBridge::send_pickup_cargo, {"fire_id"})
        .doc("Ask to pick up a floating cargo crate.");
    c.method("send_squad_base_request_info", &VxGameBridge::send_squad_base_request_info, {"base_id"})
        .doc("Request information about a squad base.");
    // Scripts see base_id where the C++ parameter is base, for the same reason as with fire: the
    // longer name would hide the helper.
    c.method("send_squad_base_damage", &VxGameBridge::send_squad_base_damage, {"base_id", "damage"})
        .doc("Report damage dealt to a squad base.");
    c.method("send_meteor_damage", &VxGameBridge::send_meteor_damage, {"meteor_id", "player_id", "error_check"})
        .doc("Report damage dealt to a meteor.");
}

}  // namespace vx
