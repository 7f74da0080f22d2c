/*
 * Defines what the zone server can send as one tagged union, and so what the client must be able
 * to decode. ServerMsgAlternatives declares the message structs; ServerMsg inherits them and lists
 * them in its variant, where the position is the number that opens a frame. deserialize selects
 * the alternative by that number and reads its fields in VX_WIRE_RECORD order, after which the
 * receiver inspects value to see which message came. Several names also occur in ClientMsg, often
 * with other fields and, except for Position, with another tag, so the two unions cannot be mixed.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/def/identities.hpp"
#include "core/def/loadout.hpp"
#include "core/protocol/chat_channel.hpp"
#include "core/protocol/drone_state.hpp"
#include "core/protocol/error_code.hpp"
#include "core/protocol/identity_wire.hpp"
#include "core/protocol/loadout_wire.hpp"
#include "core/protocol/player_list_entry.hpp"
#include "core/protocol/trade_listing.hpp"
#include "core/protocol/wire_fields.hpp"
#include "core/protocol/wire_result.hpp"
#include "core/protocol/wire_writer.hpp"
#include "core/protocol/zone_object.hpp"

namespace vx {

// The alternatives of ServerMsg, declared ahead of it so that they are complete
// types, default member values included, when its variant is formed.
struct ServerMsgAlternatives {
  private:
    // Shared by both AI ship messages so that they agree on what counts as a drone. It is static
    // because a nested struct has no enclosing object to call it on, and it may stay private
    // because nested structs can reach the private members of the struct around them.
    static std::optional<std::uint64_t> drone_owner_of(
        const std::optional<std::uint64_t>& owner_id) {
        // Presence is tested first because an empty optional must not be dereferenced. The signed
        // cast then turns away 0 and every value with the top bit set: 42 comes back as 42, while
        // 0xFFFFFFFFFFFFFFFF reads as -1 and gives no owner.
        if (owner_id && static_cast<std::int64_t>(*owner_id) > 0) return owner_id;
        return std::nullopt;
    }

  public:
    // Lacks the old sector and error_check fields of the client's Position.
    // KeysBitfield::from_text and cloak_status_from_text read the two texts, and an empty text
    // means no state applies.
    struct Position {  // 0
        std::uint64_t player_id = 0;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        float velocity = 0.0f;
        std::string keys;
        std::string cloak;
        std::uint64_t timestamp = 0;
        std::vector<DroneState> drones;
        VX_WIRE_RECORD(Position, player_id, x, y, heading, velocity, keys, cloak, timestamp, drones)
    };
    // Position with one extra byte before the timestamp. The byte must be read even though it has
    // no use here, or the timestamp would start one byte early and everything after it would be
    // wrong.
    struct PositionEx {  // 1
        std::uint64_t player_id = 0;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        float velocity = 0.0f;
        std::string keys;
        std::string cloak;
        std::uint8_t aux_byte = 0;
        std::uint64_t timestamp = 0;
        std::vector<DroneState> drones;
        VX_WIRE_RECORD(PositionEx, player_id, x, y, heading, velocity, keys, cloak, aux_byte,
                       timestamp, drones)
    };
    // aux_value sits between the team and the ship id, so it has to stay in the list for
    // ship_def_id to be found.
    struct PlayerJoined {  // 2
        std::uint64_t player_id = 0;
        std::string name;
        float x = 0.0f;
        float y = 0.0f;
        std::uint8_t team = 0;
        std::int32_t aux_value = 0;
        std::string ship_def_id;
        float invuln_timer = 0.0f;
        VX_WIRE_RECORD(PlayerJoined, player_id, name, x, y, team, aux_value, ship_def_id,
                       invuln_timer)
    };
    // The id alone is sent, so a name to show must come from what PlayerJoined or PlayerList gave
    // earlier.
    struct PlayerLeft {  // 3
        std::uint64_t player_id = 0;
        VX_WIRE_RECORD(PlayerLeft, player_id)
    };
    // Two ids of the same type in a row; the first is the player's, and swapping them would still
    // decode.
    struct ZoneWelcome {  // 4
        std::uint64_t player_id = 0;
        std::uint64_t aux_id = 0;
        VX_WIRE_RECORD(ZoneWelcome, player_id, aux_id)
    };
    // Signed, unlike the timestamps, because a difference can go either way.
    struct Clock {  // 5
        std::int64_t time_diff = 0;
        VX_WIRE_RECORD(Clock, time_diff)
    };
    // Both times are unsigned, so subtract them as signed values: a server clock at 900 against a
    // client clock at 1000 would otherwise wrap to a huge number instead of -100.
    struct TimeSyncReply {  // 6
        std::uint64_t client_time = 0;
        std::uint64_t server_time = 0;
        VX_WIRE_RECORD(TimeSyncReply, client_time, server_time)
    };
    struct HangarAck {  // 7
        std::uint32_t value = 0;
        VX_WIRE_RECORD(HangarAck, value)
    };
    // Carries a code and no text; error_code_text turns it into the name that is shown.
    struct Error {  // 8
        ErrorCode code;
        VX_WIRE_RECORD(Error, code)
    };
    // A list of nested records, each read in full, unused text included, before the next one can
    // begin.
    struct PlayerList {  // 9
        std::vector<PlayerListEntry> players;
        VX_WIRE_RECORD(PlayerList, players)
    };
    // The zone's size and objects lie among unused fields: one id before the width, two floats
    // after the height and a list of names at the end.
    struct ZoneInfo {  // 10
        std::uint64_t aux_id = 0;
        float width = 0.0f;
        float height = 0.0f;
        float aux_a = 0.0f;
        float aux_b = 0.0f;
        std::vector<ZoneObject> objects;
        std::vector<std::string> aux_names;
        VX_WIRE_RECORD(ZoneInfo, aux_id, width, height, aux_a, aux_b, objects, aux_names)
    };
    // shooter is a CombatId, where the client's GunFired has a plain player id, since stations and
    // AI ships can be named as shooters too. The remaining fields match the client's in type and
    // order.
    struct GunFired {  // 11
        CombatId shooter;
        float x = 0.0f;
        float y = 0.0f;
        float velocity = 0.0f;
        float rotation = 0.0f;
        std::string gun_type;
        FireId fire_id;
        std::uint64_t timestamp = 0;
        bool is_turret = false;
        VX_WIRE_RECORD(GunFired, shooter, x, y, velocity, rotation, gun_type, fire_id, timestamp,
                       is_turret)
    };
    // Starts with a CombatId like GunFired. An absent target_id means no target, which is not the
    // same as a target with id 0.
    struct MissileFired {  // 12
        CombatId shooter;
        float x = 0.0f;
        float y = 0.0f;
        float velocity = 0.0f;
        float rotation = 0.0f;
        std::string missile_type;
        FireId fire_id;
        std::uint64_t timestamp = 0;
        std::optional<std::uint64_t> target_id;
        VX_WIRE_RECORD(MissileFired, shooter, x, y, velocity, rotation, missile_type, fire_id,
                       timestamp, target_id)
    };
    // fire_id, which tells the missile, lies between two unused strings, so the first must be
    // decoded to reach it. No timestamp is sent, unlike in MissileFired.
    struct MissilePosition {  // 13
        CombatId shooter;
        float x = 0.0f;
        float y = 0.0f;
        float velocity = 0.0f;
        float rotation = 0.0f;
        std::string aux_text;
        FireId fire_id;
        std::string aux_text2;
        VX_WIRE_RECORD(MissilePosition, shooter, x, y, velocity, rotation, aux_text, fire_id,
                       aux_text2)
    };
    // Same fields in the same order as the client's GunHit, under tag 14 instead of 9.
    struct GunHit {  // 14
        CombatId shooter;
        FireId fire_id;
        CombatId target;
        bool hit_shield = false;
        float shield_hp = 0.0f;
        float structure_hp = 0.0f;
        VX_WIRE_RECORD(GunHit, shooter, fire_id, target, hit_shield, shield_hp, structure_hp)
    };
    // Same layout as GunHit; the tag alone says that a missile and not a gun did the damage.
    struct MissileHit {  // 15
        CombatId shooter;
        FireId fire_id;
        CombatId target;
        bool hit_shield = false;
        float shield_hp = 0.0f;
        float structure_hp = 0.0f;
        VX_WIRE_RECORD(MissileHit, shooter, fire_id, target, hit_shield, shield_hp, structure_hp)
    };
    // Matches the client's SpecialActivation field for field, with tag 16 in place of 12.
    struct SpecialActivation {  // 16
        CombatId shooter;
        std::string special_type;
        FireId fire_id;
        float x = 0.0f;
        float y = 0.0f;
        float velocity = 0.0f;
        float rotation = 0.0f;
        VX_WIRE_RECORD(SpecialActivation, shooter, special_type, fire_id, x, y, velocity, rotation)
    };
    // Identifies the mine but not its victim, like the client message of the same name.
    struct MineHit {  // 17
        FireId mine_id;
        VX_WIRE_RECORD(MineHit, mine_id)
    };
    // Lists the missiles drawn to one flare. An empty list decodes too, so code that uses it must
    // cope with no missiles.
    struct MissilesDecoyed {  // 18
        FireId flare_id;
        std::vector<FireId> missile_ids;
        VX_WIRE_RECORD(MissilesDecoyed, flare_id, missile_ids)
    };
    // One id, as in the client's FlareExpired, but tag 19 here and 15 there.
    struct FlareExpired {  // 19
        FireId flare_id;
        VX_WIRE_RECORD(FlareExpired, flare_id)
    };
    // owner_id is kept exactly as received, and drone_owner filters it, so code that asks whether
    // this is a drone should call drone_owner rather than test owner_id: a present 0 is not an
    // owner.
    struct AiShipAdded {  // 20
        std::uint64_t id = 0;
        std::string name;
        std::string ship_def_id;
        std::uint8_t team = 0;
        std::optional<std::uint64_t> owner_id;
        float x = 0.0f;
        float y = 0.0f;
        float aux_float = 0.0f;
        float invuln_timer = 0.0f;
        // The owning ship when this is a drone: present and above 0 as a
        // signed 64-bit value.
        std::optional<std::uint64_t> drone_owner() const { return drone_owner_of(owner_id); }
        VX_WIRE_RECORD(AiShipAdded, id, name, ship_def_id, team, owner_id, x, y, aux_float,
                       invuln_timer)
    };
    // The bytes are kept as they came. Decoding this message checks that the list can be read and
    // nothing about what is inside it.
    struct WorldSnapshot {  // 21
        std::vector<std::uint8_t> world_data;
        VX_WIRE_RECORD(WorldSnapshot, world_data)
    };
    // AiShipAdded without aux_float, otherwise in the same order. The missing four bytes make it a
    // different format, hence its own tag 22.
    struct AiShipAddedShort {  // 22
        std::uint64_t id = 0;
        std::string name;
        std::string ship_def_id;
        std::uint8_t team = 0;
        std::optional<std::uint64_t> owner_id;
        float x = 0.0f;
        float y = 0.0f;
        float invuln_timer = 0.0f;
        // The owning ship when this is a drone: present and above 0 as a
        // signed 64-bit value.
        std::optional<std::uint64_t> drone_owner() const { return drone_owner_of(owner_id); }
        VX_WIRE_RECORD(AiShipAddedShort, id, name, ship_def_id, team, owner_id, x, y, invuln_timer)
    };
    // The ids are plain numbers without an owner kind, unlike the CombatIds of the hit messages.
    // The list may be empty.
    struct StationAggro {  // 23
        BaseId station_id;
        std::vector<std::uint64_t> kos_ids;
        VX_WIRE_RECORD(StationAggro, station_id, kos_ids)
    };
    // Names the player but not the station, which only the client's TrackerDocked can carry.
    struct TrackerDocked {  // 24
        std::uint64_t player_id = 0;
        VX_WIRE_RECORD(TrackerDocked, player_id)
    };
    // Laid out like the client's TrackerUndocked, so the same values follow a different tag, 25
    // instead of 18.
    struct TrackerUndocked {  // 25
        std::uint64_t player_id = 0;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        float velocity = 0.0f;
        VX_WIRE_RECORD(TrackerUndocked, player_id, x, y, heading, velocity)
    };
    // Ends at the ship id; the client's form has error_check after it.
    struct TrackerShipChange {  // 26
        std::uint64_t player_id = 0;
        std::string ship_def_id;
        VX_WIRE_RECORD(TrackerShipChange, player_id, ship_def_id)
    };
    // Same bytes after the tag as the client's message, though the field is called team_number
    // there.
    struct TrackerTeamChange {  // 27
        std::uint64_t player_id = 0;
        std::uint8_t team = 0;
        VX_WIRE_RECORD(TrackerTeamChange, player_id, team)
    };
    // Signed, so an award may also take points away.
    struct TrackerScore {  // 28
        std::uint64_t player_id = 0;
        std::int32_t score_award = 0;
        VX_WIRE_RECORD(TrackerScore, player_id, score_award)
    };
    // The destroyed player comes before the killer, and both are u64, so exchanging them would
    // pass unnoticed by the compiler and the decoder. One bounty replaces the veteran level and
    // the two bounties that the client sends.
    struct TrackerShipDestroyed {  // 29
        std::uint64_t player_id = 0;
        std::uint64_t killer_id = 0;
        std::int32_t bounty = 0;
        VX_WIRE_RECORD(TrackerShipDestroyed, player_id, killer_id, bounty)
    };
    // Same layout as TrackerScore, a player id and a signed 32-bit number, so tag 30 is what marks
    // it as a bounty.
    struct TrackerBounty {  // 30
        std::uint64_t player_id = 0;
        std::int32_t bounty = 0;
        VX_WIRE_RECORD(TrackerBounty, player_id, bounty)
    };
    // The unused byte and floats at the end are still listed so that the message encodes and
    // decodes in full.
    struct StationCaptured {  // 31
        BaseId station_id;
        std::string name;
        std::uint8_t team = 0;
        std::uint8_t aux_byte = 0;
        float aux_x = 0.0f;
        float aux_y = 0.0f;
        VX_WIRE_RECORD(StationCaptured, station_id, name, team, aux_byte, aux_x, aux_y)
    };
    // Same layout as StationCaptured; tag 32 against 31 is the whole difference on the wire.
    struct StationDestroyed {  // 32
        BaseId station_id;
        std::string name;
        std::uint8_t team = 0;
        std::uint8_t aux_byte = 0;
        float aux_x = 0.0f;
        float aux_y = 0.0f;
        VX_WIRE_RECORD(StationDestroyed, station_id, name, team, aux_byte, aux_x, aux_y)
    };
    // Puts the sender before the channel, where the client's Chat begins with the channel. The
    // channel has a tag of its own, so a private line carries a further player id that the other
    // channels do not.
    struct Chat {  // 33
        std::uint64_t sender_id = 0;
        ChatChannel channel;
        std::string message;
        VX_WIRE_RECORD(Chat, sender_id, channel, message)
    };
    // The amount lies between the two ids, and the affected player comes before the buyer.
    struct NewsBounty {  // 34
        std::uint64_t affected = 0;
        std::int32_t amount = 0;
        std::uint64_t buyer = 0;
        std::string name;
        VX_WIRE_RECORD(NewsBounty, affected, amount, buyer, name)
    };
    struct ServerNotice {  // 35
        std::string text;
        VX_WIRE_RECORD(ServerNotice, text)
    };
    // aux_byte stands between the id and the coordinates, so leaving it out would shift both x and
    // y.
    struct SquadBaseSpawned {  // 36
        BaseId base_id;
        std::uint8_t aux_byte = 0;
        float x = 0.0f;
        float y = 0.0f;
        std::uint64_t aux_id = 0;
        VX_WIRE_RECORD(SquadBaseSpawned, base_id, aux_byte, x, y, aux_id)
    };
    // Separate from SquadBaseRemoved, which has tag 57 and carries the base id alone.
    struct SquadBaseDestroyed {  // 37
        BaseId base_id;
        std::uint64_t aux_id = 0;
        VX_WIRE_RECORD(SquadBaseDestroyed, base_id, aux_id)
    };
    // The zone is a plain number at the end, after the signed bounty, while the base is a full
    // BaseId with owner and sequence.
    struct NewsSquadBaseKill {  // 38
        BaseId base;
        std::uint64_t killer = 0;
        std::int32_t bounty = 0;
        std::uint64_t zone = 0;
        VX_WIRE_RECORD(NewsSquadBaseKill, base, killer, bounty, zone)
    };
    // Level is one unsigned byte and value a signed 32-bit number, so they cannot be exchanged
    // without changing the format.
    struct NewsSquadBaseUpgrade {  // 39
        BaseId base;
        std::uint8_t level = 0;
        std::int32_t value = 0;
        VX_WIRE_RECORD(NewsSquadBaseUpgrade, base, level, value)
    };
    // The receiver comes first and the sender last, against the usual reading order. The amount
    // has 64 bits, where NewsBounty has 32.
    struct NewsTransfer {  // 40
        std::uint64_t receiver = 0;
        std::int64_t amount = 0;
        std::uint64_t sender = 0;
        VX_WIRE_RECORD(NewsTransfer, receiver, amount, sender)
    };
    // Begins with a string, so the ids start at an offset that depends on the length of the
    // location.
    struct NewsNewbieBash {  // 41
        std::string location;
        std::uint64_t attacker = 0;
        std::uint64_t victim = 0;
        std::int32_t loss = 0;
        std::int32_t bounty = 0;
        VX_WIRE_RECORD(NewsNewbieBash, location, attacker, victim, loss, bounty)
    };
    // Carries the station id with the listings, so prices for a station no longer being viewed can
    // be told apart. No listings is a valid message.
    struct TradePrices {  // 42
        BaseId station_id;
        std::vector<TradeListing> listings;
        VX_WIRE_RECORD(TradePrices, station_id, listings)
    };
    // Names the good and the quantity but not the station or whether it was a purchase or a sale;
    // the receiver has to know that from its own request.
    struct TradeOk {  // 43
        std::string good;
        std::uint32_t qty = 0;
        std::int64_t funds = 0;
        VX_WIRE_RECORD(TradeOk, good, qty, funds)
    };
    // Each stack is a def id with its quantity, in the order given in loadout_wire.hpp. An empty
    // list means that the ship in this slot has no cargo.
    struct HangarCargo {  // 44
        std::uint8_t hangar_slot = 0;
        std::vector<SlotData> cargo;
        VX_WIRE_RECORD(HangarCargo, hangar_slot, cargo)
    };
    // inv is a list of strings with no quantities, unlike the stacks in HangarCargo.
    struct ModuleInventoryState {  // 45
        std::string type;
        std::vector<std::string> inv;
        std::int64_t funds = 0;
        VX_WIRE_RECORD(ModuleInventoryState, type, inv, funds)
    };
    // Covers one module type of one ship, so the full fitting of a ship takes a message for each
    // type.
    struct HangarModules {  // 46
        std::uint8_t hangar_slot = 0;
        std::string module_type;
        std::vector<std::string> def_ids;
        VX_WIRE_RECORD(HangarModules, hangar_slot, module_type, def_ids)
    };
    // Station and good are what matter here, and the flag and two bytes behind them go unused.
    struct PriceChange {  // 47
        BaseId station;
        std::string good;
        bool aux_flag = false;
        std::uint8_t aux_byte = 0;
        std::uint8_t aux_byte2 = 0;
        VX_WIRE_RECORD(PriceChange, station, good, aux_flag, aux_byte, aux_byte2)
    };
    // Uses the same station and good pair as PriceChange, which is how the change that ends can be
    // found.
    struct PriceChangeExpired {  // 48
        BaseId station;
        std::string good;
        VX_WIRE_RECORD(PriceChangeExpired, station, good)
    };
    // Tag 49 is the whole message.
    struct HangarDone {  // 49
        VX_WIRE_RECORD(HangarDone)
    };
    // The loadout is required, not optional, so an emptied slot cannot be expressed here and needs
    // HangarSlotCleared.
    struct HangarSlotSet {  // 50
        std::uint8_t hangar_slot = 0;
        ShipLoadout loadout;
        std::int64_t funds = 0;
        VX_WIRE_RECORD(HangarSlotSet, hangar_slot, loadout, funds)
    };
    // Two signed 64-bit numbers follow the slot, and funds is the second. Reading the first by
    // mistake would still decode and would show the wrong balance.
    struct HangarSlotCleared {  // 51
        std::uint8_t hangar_slot = 0;
        std::int64_t aux_amount = 0;
        std::int64_t funds = 0;
        VX_WIRE_RECORD(HangarSlotCleared, hangar_slot, aux_amount, funds)
    };
    // Same layout as HangarSlotCleared, so again funds is the last number and not the one after
    // the slot.
    struct HangarSlotSelected {  // 52
        std::uint8_t hangar_slot = 0;
        std::int64_t aux_amount = 0;
        std::int64_t funds = 0;
        VX_WIRE_RECORD(HangarSlotSelected, hangar_slot, aux_amount, funds)
    };
    // fire_id is what the client sends back in PickupCargo to name this crate.
    struct CargoSpawned {  // 53
        FireId fire_id;
        std::string def_id;
        std::uint32_t quantity = 0;
        float x = 0.0f;
        float y = 0.0f;
        VX_WIRE_RECORD(CargoSpawned, fire_id, def_id, quantity, x, y)
    };
    // Names the crate by the FireId type that CargoSpawned uses; the id after it goes unused.
    struct CargoRemoved {  // 54
        FireId fire_id;
        std::uint64_t aux_id = 0;
        VX_WIRE_RECORD(CargoRemoved, fire_id, aux_id)
    };
    // guns has one string per entry and may be empty, while shields are given as a level and
    // missiles as a count.
    struct SquadBaseInfo {  // 55
        BaseId base_id;
        float x = 0.0f;
        float y = 0.0f;
        std::uint8_t level = 0;
        float structure_hp = 0.0f;
        std::vector<std::string> guns;
        std::uint8_t shield_level = 0;
        std::uint32_t missile_ammo = 0;
        VX_WIRE_RECORD(SquadBaseInfo, base_id, x, y, level, structure_hp, guns, shield_level,
                       missile_ammo)
    };
    // new_value has no fixed meaning of its own: the receiver has to read action first to know
    // what changed.
    struct SquadBaseActionOk {  // 56
        BaseId base_id;
        std::string action;
        float new_value = 0.0f;
        VX_WIRE_RECORD(SquadBaseActionOk, base_id, action, new_value)
    };
    struct SquadBaseRemoved {  // 57
        BaseId base_id;
        VX_WIRE_RECORD(SquadBaseRemoved, base_id)
    };
    // base is a single byte here, not the BaseId that the squad base messages use, so the two
    // cannot be compared.
    struct DeathmatchBaseHealth {  // 58
        std::uint8_t base = 0;
        float damage = 0.0f;
        VX_WIRE_RECORD(DeathmatchBaseHealth, base, damage)
    };
    struct DeathmatchNewGame {  // 59
        std::vector<float> a;
        VX_WIRE_RECORD(DeathmatchNewGame, a)
    };
    struct DeathmatchEndGame {  // 60
        std::uint8_t a = 0;
        std::uint64_t b = 0;
        VX_WIRE_RECORD(DeathmatchEndGame, a, b)
    };
    // The number comes before the list of strings, and the order must stay so for the list to be
    // read from the right place.
    struct RaceNewGame {  // 61
        std::uint32_t a = 0;
        std::vector<std::string> b;
        VX_WIRE_RECORD(RaceNewGame, a, b)
    };
    struct RaceFinished {  // 62
        std::string a;
        std::uint8_t b = 0;
        VX_WIRE_RECORD(RaceFinished, a, b)
    };
    struct RaceEnded {  // 63
        VX_WIRE_RECORD(RaceEnded)
    };
    struct SquadWarStarting {  // 64
        std::vector<std::string> a;
        VX_WIRE_RECORD(SquadWarStarting, a)
    };
    // Without fields, as are tags 66 and 67 after it: the tag alone says which stage is meant, so
    // their order in the variant matters most of all.
    struct SquadWarBegin {  // 65
        VX_WIRE_RECORD(SquadWarBegin)
    };
    struct SquadWarModeEnded {  // 66
        VX_WIRE_RECORD(SquadWarModeEnded)
    };
    struct SquadWarInProgress {  // 67
        VX_WIRE_RECORD(SquadWarInProgress)
    };
    // Strings stand at both ends of the two floats, so the floats have no fixed offset in the
    // frame.
    struct KingOfTheFlag {  // 68
        std::string a;
        float b = 0.0f;
        float c = 0.0f;
        std::string d;
        VX_WIRE_RECORD(KingOfTheFlag, a, b, c, d)
    };
    // Carries both life and time_elapsed, so a client that hears of the meteor late can still
    // place it in its course.
    struct MeteorSpawned {  // 69
        BaseId meteor_id;
        float heading = 0.0f;
        std::string target_name;
        std::uint8_t meteor_type = 0;
        float life = 0.0f;
        float time_elapsed = 0.0f;
        VX_WIRE_RECORD(MeteorSpawned, meteor_id, heading, target_name, meteor_type, life,
                       time_elapsed)
    };
    // Updates one meteor by the id type that MeteorSpawned introduced it with.
    struct MeteorLife {  // 70
        BaseId meteor_id;
        float life = 0.0f;
        VX_WIRE_RECORD(MeteorLife, meteor_id, life)
    };
    // killer is a string here, unlike the numeric killer ids in TrackerShipDestroyed and
    // NewsSquadBaseKill.
    struct MeteorDestroyed {  // 71
        BaseId meteor_id;
        std::string killer;
        VX_WIRE_RECORD(MeteorDestroyed, meteor_id, killer)
    };
    // A loadout without a hangar slot, whereas HangarSlotSet says which slot it fills.
    struct ServerLoadout {  // 72
        ShipLoadout loadout;
        VX_WIRE_RECORD(ServerLoadout, loadout)
    };
    // The text is kept as one undivided string, and any structure inside it is not checked by
    // decoding.
    struct NeutralShip {  // 73
        std::string raw;
        VX_WIRE_RECORD(NeutralShip, raw)
    };
    // The shield has both a current and a maximum value, but the structure has only a current one,
    // so a structure bar needs its maximum from elsewhere. The id is plain and does not say
    // whether it belongs to a player or an AI ship.
    struct ShipStats {  // 74
        std::uint64_t id = 0;
        float shield_hp = 0.0f;
        float shield_max = 0.0f;
        float structure_hp = 0.0f;
        VX_WIRE_RECORD(ShipStats, id, shield_hp, shield_max, structure_hp)
    };
    struct AdminMute {  // 75
        std::uint64_t player_id = 0;
        VX_WIRE_RECORD(AdminMute, player_id)
    };
    // The amount is signed and 64 bits wide, as in NewsTransfer.
    struct AdminTransfer {  // 76
        std::uint64_t player_id = 0;
        std::int64_t amount = 0;
        VX_WIRE_RECORD(AdminTransfer, player_id, amount)
    };
    struct AdminActionOk {  // 77
        std::string action;
        VX_WIRE_RECORD(AdminActionOk, action)
    };
    // Adds a reason to the fields of AdminActionOk; the two are told apart by tag, not by an empty
    // reason.
    struct AdminActionFailed {  // 78
        std::string action;
        std::string reason;
        VX_WIRE_RECORD(AdminActionFailed, action, reason)
    };
    // Must stay in the variant although its contents go unused: without it DebrisSpawned would
    // move from 80 to 79.
    struct Ignored79 {  // 79
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        std::uint32_t c = 0;
        VX_WIRE_RECORD(Ignored79, a, b, c)
    };
    // The object's own id comes before its owner's, and DebrisRemoved refers to the first of the
    // two.
    struct DebrisSpawned {  // 80
        std::uint64_t id = 0;
        std::uint64_t owner_id = 0;
        std::uint8_t visual_id = 0;
        std::string ship_def_id;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        VX_WIRE_RECORD(DebrisSpawned, id, owner_id, visual_id, ship_def_id, x, y, heading)
    };
    // The highest tag. A new message is appended after it as 82, and the asserted count becomes
    // 83.
    struct DebrisRemoved {  // 81
        std::uint64_t id = 0;
        VX_WIRE_RECORD(DebrisRemoved, id)
    };
};

// Everything the zone server sends, one message per frame: the variant
// index is the wire tag, followed by the alternative's fields in the order
// listed. Fields named aux_* and the alternatives without field names are
// decoded only to keep the stream in step; the client gives them no
// meaning. Decoding checks the encoding alone, never the values: any team
// byte, any float, any id and empty lists are all accepted.
//
// The client only decodes this type; encoding is here for loopback test
// servers.
struct ServerMsg : ServerMsgAlternatives {
    // clang-format off
    // In tag order: the index of each alternative is its wire tag.
    using Variant = std::variant<
        Position, PositionEx, PlayerJoined, PlayerLeft, ZoneWelcome,                                  // 0-4
        Clock, TimeSyncReply, HangarAck, Error, PlayerList,                                           // 5-9
        ZoneInfo, GunFired, MissileFired, MissilePosition, GunHit,                                    // 10-14
        MissileHit, SpecialActivation, MineHit, MissilesDecoyed, FlareExpired,                        // 15-19
        AiShipAdded, WorldSnapshot, AiShipAddedShort, StationAggro, TrackerDocked,                    // 20-24
        TrackerUndocked, TrackerShipChange, TrackerTeamChange, TrackerScore, TrackerShipDestroyed,    // 25-29
        TrackerBounty, StationCaptured, StationDestroyed, Chat, NewsBounty,                           // 30-34
        ServerNotice, SquadBaseSpawned, SquadBaseDestroyed, NewsSquadBaseKill, NewsSquadBaseUpgrade,  // 35-39
        NewsTransfer, NewsNewbieBash, TradePrices, TradeOk, HangarCargo,                              // 40-44
        ModuleInventoryState, HangarModules, PriceChange, PriceChangeExpired, HangarDone,             // 45-49
        HangarSlotSet, HangarSlotCleared, HangarSlotSelected, CargoSpawned, CargoRemoved,             // 50-54
        SquadBaseInfo, SquadBaseActionOk, SquadBaseRemoved, DeathmatchBaseHealth, DeathmatchNewGame,  // 55-59
        DeathmatchEndGame, RaceNewGame, RaceFinished, RaceEnded, SquadWarStarting,                    // 60-64
        SquadWarBegin, SquadWarModeEnded, SquadWarInProgress, KingOfTheFlag, MeteorSpawned,           // 65-69
        MeteorLife, MeteorDestroyed, ServerLoadout, NeutralShip, ShipStats,                           // 70-74
        AdminMute, AdminTransfer, AdminActionOk, AdminActionFailed, Ignored79,                        // 75-79
        DebrisSpawned, DebrisRemoved>;                                                                // 80-81
    // Tags 0 to 81 make 82 entries. The check notices a missing or extra entry, while two swapped
    // entries keep the count and pass.
    static_assert(std::variant_size_v<Variant> == 82);
    // clang-format on

    Variant value;

    // Gives a zeroed Position, the first alternative, so a default message cannot be told from a
    // real Position of zeros.
    ServerMsg() = default;
    // From any alternative: ServerMsg msg = ServerMsg::Position{...};
    template <class Alternative>
    requires std::is_constructible_v<Variant, Alternative&&> ServerMsg(Alternative&& alternative)
        : value(std::forward<Alternative>(alternative)) {}  // NOLINT: implicit
    // An alternative by its tag, with its zero value.
    template <std::size_t Tag>
    explicit ServerMsg(std::in_place_index_t<Tag> tag) : value(tag) {}

    // One message from the start of a zone frame; trailing bytes are
    // ignored. On failure only the first error comes back.
    static WireResult<ServerMsg> deserialize(std::span<const std::uint8_t> bytes);
    // The message as one frame's bytes.
    std::vector<std::uint8_t> serialize() const;
    // Returns nothing, so a caller has no failure to handle, just as with serialize above.
    // ClientMsg::serialize differs by returning a WireResult.
    void serialize_into(WireWriter& writer) const;

    // The alternative's name, "Position", "GunHit", ...
    std::string_view name() const;
    // The message with every field, for logs.
    std::string to_text() const;

    // Different alternatives are never equal, even with the same contents: HangarSlotCleared and
    // HangarSlotSelected with equal fields still differ by index.
    friend bool operator==(const ServerMsg& a, const ServerMsg& b) { return a.value == b.value; }
};

}  // namespace vx
