/*
 * Defines what the client can send to the zone server as one tagged union. ClientMsgAlternatives
 * holds the message structs and ClientMsg inherits them, so callers write ClientMsg::Chat, while
 * the variant fixes each tag by position. A sender builds an alternative, which converts
 * implicitly to ClientMsg, then calls serialize for a fresh buffer or serialize_into for a writer
 * it keeps; a loopback server comes back through deserialize. Changing a field's type or place, or
 * an alternative's position in the variant, changes the wire format, so both ends must change
 * together.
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
#include "core/protocol/identity_wire.hpp"
#include "core/protocol/loadout_wire.hpp"
#include "core/protocol/wire_fields.hpp"
#include "core/protocol/wire_result.hpp"
#include "core/protocol/wire_writer.hpp"

namespace vx {

// The alternatives of ClientMsg, declared ahead of it so that they are complete
// types, default member values included, when its variant is formed.
struct ClientMsgAlternatives {
    // keys and cloak travel as text in the forms of KeysBitfield::to_text and cloak_status_text: a
    // ship with shields up that accelerates and turns left has "SUL", and "C" as well when
    // cloaked.
    struct Position {  // 0
        std::uint64_t player_id = 0;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        float velocity = 0.0f;
        std::string keys;   // KeysBitfield text
        std::string cloak;  // CloakStatus text
        std::uint64_t timestamp = 0;
        // The server's Position has neither these two floats nor error_check, so the two Position
        // types differ on the wire although both have tag 0.
        float old_sector_x = 0.0f;
        float old_sector_y = 0.0f;
        std::uint32_t error_check = 0;
        // Each entry is four floats, so three drones put 48 bytes of floats into every report.
        std::vector<DroneState> drones;
        VX_WIRE_RECORD(Position, player_id, x, y, heading, velocity, keys, cloak, timestamp,
                       old_sector_x, old_sector_y, error_check, drones)
    };
    // With no fields, tag 1 is the whole message.
    struct PositionInactive {  // 1
        VX_WIRE_RECORD(PositionInactive)
    };
    // Keeps ZoneLogin at 3: without this entry in the variant ZoneLogin would become 2 and every
    // later tag would drop by one.
    struct Reserved2 {
        VX_WIRE_RECORD(Reserved2)
    };
    // Carries the token alone; a player id is found in the server's ZoneWelcome, not here.
    struct ZoneLogin {  // 3
        std::string token;
        VX_WIRE_RECORD(ZoneLogin, token)
    };
    // The field belongs to the format even though the client sends no such message: a decoder that
    // meets tag 4 reads a u32 after it.
    struct Reserved4 {
        std::uint32_t a = 0;
        VX_WIRE_RECORD(Reserved4, a)
    };
    // TimeSyncReply has a client_time of the same type, so a reply that returns this value can be
    // timed without remembering the request: sent at 1000 and answered at 1080, the round trip
    // took 80.
    struct TimeSyncRequest {  // 5
        std::uint64_t client_time = 0;
        VX_WIRE_RECORD(TimeSyncRequest, client_time)
    };
    // The shooter is a plain player id here, while the server's GunFired names it with a CombatId,
    // which can also be a station or an AI ship.
    struct GunFired {  // 6
        std::uint64_t player_id = 0;
        float x = 0.0f;
        float y = 0.0f;
        float velocity = 0.0f;
        float rotation = 0.0f;
        std::string gun_type;
        // The owner and sequence together identify the shot; GunHit and ProjectileHit refer to a
        // shot by the same type of id.
        FireId fire_id;
        std::uint64_t timestamp = 0;
        bool is_turret = false;
        VX_WIRE_RECORD(GunFired, player_id, x, y, velocity, rotation, gun_type, fire_id, timestamp,
                       is_turret)
    };
    // Matches GunFired up to the timestamp, then ends in an optional target instead of the turret
    // flag.
    struct MissileFired {  // 7
        std::uint64_t player_id = 0;
        float x = 0.0f;
        float y = 0.0f;
        float velocity = 0.0f;
        float rotation = 0.0f;
        std::string missile_type;
        FireId fire_id;
        std::uint64_t timestamp = 0;
        // Absence is encoded as such, so a missile without a target stays distinct from one aimed
        // at id 0.
        std::optional<std::uint64_t> target_id;  // absent for a dumb-fire missile
        VX_WIRE_RECORD(MissileFired, player_id, x, y, velocity, rotation, missile_type, fire_id,
                       timestamp, target_id)
    };
    // Shares MissileFired's field types up to the last one, which is a plain string here and an
    // optional id there, so neither struct can stand in for the other.
    struct Reserved8 {
        std::uint64_t a = 0;
        float b = 0.0f;
        float c = 0.0f;
        float d = 0.0f;
        float e = 0.0f;
        std::string f;
        FireId g;
        std::uint64_t h = 0;
        std::string i;
        VX_WIRE_RECORD(Reserved8, a, b, c, d, e, f, g, h, i)
    };
    // Shooter and target are CombatIds because either side of a hit may be a player, a station or
    // an AI ship.
    struct GunHit {  // 9
        CombatId shooter;
        FireId fire_id;
        CombatId target;
        bool hit_shield = false;
        float shield_hp = 0.0f;
        float structure_hp = 0.0f;
        VX_WIRE_RECORD(GunHit, shooter, fire_id, target, hit_shield, shield_hp, structure_hp)
    };
    // Laid out exactly like GunHit, so the tag, 10 rather than 9, is all that tells the two apart
    // on the wire.
    struct MissileHit {  // 10
        CombatId shooter;
        FireId fire_id;
        CombatId target;
        bool hit_shield = false;
        float shield_hp = 0.0f;
        float structure_hp = 0.0f;
        VX_WIRE_RECORD(MissileHit, shooter, fire_id, target, hit_shield, shield_hp, structure_hp)
    };
    // Has no shooter field and no hit points; the owner inside fire_id is the only sign of who
    // fired.
    struct ProjectileHit {  // 11
        FireId fire_id;
        CombatId target;
        VX_WIRE_RECORD(ProjectileHit, fire_id, target)
    };
    // special_type stands before fire_id here, whereas the gun and missile messages put the
    // position first. The server's SpecialActivation keeps this same order under tag 16.
    struct SpecialActivation {  // 12
        CombatId shooter;
        std::string special_type;
        FireId fire_id;
        float x = 0.0f;
        float y = 0.0f;
        float velocity = 0.0f;
        float rotation = 0.0f;
        VX_WIRE_RECORD(SpecialActivation, shooter, special_type, fire_id, x, y, velocity, rotation)
    };
    // Names the mine alone and says nothing of what it hit.
    struct MineHit {  // 13
        FireId mine_id;
        VX_WIRE_RECORD(MineHit, mine_id)
    };
    // One flare can draw several missiles in a single message. The server's MissilesDecoyed
    // carries the same two fields in the same order.
    struct FlareRetarget {  // 14
        FireId flare_id;
        std::vector<FireId> missile_ids;
        VX_WIRE_RECORD(FlareRetarget, flare_id, missile_ids)
    };
    struct FlareExpired {  // 15
        FireId flare_id;
        VX_WIRE_RECORD(FlareExpired, flare_id)
    };
    // No sender is included; the server's Chat puts a sender_id in front of these fields. A
    // default Chat goes to Global, the first channel alternative, and a private line carries the
    // other player's id inside channel.
    struct Chat {  // 16
        ChatChannel channel;
        std::string message;
        VX_WIRE_RECORD(Chat, channel, message)
    };
    // An absent station_name differs from a present but empty one. The server's TrackerDocked
    // drops the name and keeps the player id.
    struct TrackerDocked {  // 17
        std::uint64_t player_id = 0;
        std::optional<std::string> station_name;
        VX_WIRE_RECORD(TrackerDocked, player_id, station_name)
    };
    // Field for field the same as the server's TrackerUndocked, but under tag 18 here and 25
    // there.
    struct TrackerUndocked {  // 18
        std::uint64_t player_id = 0;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        float velocity = 0.0f;
        VX_WIRE_RECORD(TrackerUndocked, player_id, x, y, heading, velocity)
    };
    // error_check exists in this direction only; the server's form ends after ship_def_id.
    struct TrackerShipChange {  // 19
        std::uint64_t player_id = 0;
        std::string ship_def_id;
        std::uint32_t error_check = 0;
        VX_WIRE_RECORD(TrackerShipChange, player_id, ship_def_id, error_check)
    };
    // One byte limits the team to 0 to 255, and the server's TrackerTeamChange uses the same
    // width.
    struct TrackerTeamChange {  // 20
        std::uint64_t player_id = 0;
        std::uint8_t team_number = 0;
        VX_WIRE_RECORD(TrackerTeamChange, player_id, team_number)
    };
    // The award is signed, so a loss of points fits as well: -5 is a valid value.
    struct TrackerScore {  // 21
        std::uint64_t player_id = 0;
        std::int32_t score_award = 0;
        VX_WIRE_RECORD(TrackerScore, player_id, score_award)
    };
    // Both ids are plain and of the same type, so swapping them still compiles and decodes; the
    // destroyed ship's player comes first. The server's form carries a single bounty in place of
    // the last three fields.
    struct TrackerShipDestroyed {  // 22
        std::uint64_t player_id = 0;
        std::uint64_t killer_id = 0;
        std::uint8_t veteran_level = 0;
        std::int32_t total_bounty = 0;
        std::int32_t veteran_bounty = 0;
        VX_WIRE_RECORD(TrackerShipDestroyed, player_id, killer_id, veteran_level, total_bounty,
                       veteran_bounty)
    };
    // Holds tag 23 so that TradeRequestPrices stays at 24.
    struct Reserved23 {
        std::uint64_t a = 0;
        std::int32_t b = 0;
        VX_WIRE_RECORD(Reserved23, a, b)
    };
    // The server's TradePrices opens with a station id too, which lets prices be matched to the
    // station asked about.
    struct TradeRequestPrices {  // 24
        BaseId station_id;
        VX_WIRE_RECORD(TradeRequestPrices, station_id)
    };
    // States what and how much but no price, so the cost is not the sender's to name.
    struct TradeBuy {  // 25
        BaseId station_id;
        std::string trade_good_id;
        std::uint32_t quantity = 0;
        VX_WIRE_RECORD(TradeBuy, station_id, trade_good_id, quantity)
    };
    // Same layout as TradeBuy, with the direction of the trade given by the tag alone: 25 buys and
    // 26 sells.
    struct TradeSell {  // 26
        BaseId station_id;
        std::string trade_good_id;
        std::uint32_t quantity = 0;
        VX_WIRE_RECORD(TradeSell, station_id, trade_good_id, quantity)
    };
    struct Reserved27 {
        BaseId a;
        std::string b;
        std::uint8_t c = 0;
        std::uint8_t d = 0;
        std::uint8_t e = 0;
        VX_WIRE_RECORD(Reserved27, a, b, c, d, e)
    };
    // The loadout is written in the field order listed in loadout_wire.hpp, so reordering that
    // list changes this message as well.
    struct Reserved28 {
        ShipLoadout a;
        VX_WIRE_RECORD(Reserved28, a)
    };
    struct HangarBuyShip {  // 29
        std::string ship_def_id;
        // PlayerAccount uses the same numbering: 0 to 2 are its first three ships and 3 is the
        // capital ship.
        std::uint8_t slot = 0;  // hangar slot 0 to 3
        VX_WIRE_RECORD(HangarBuyShip, ship_def_id, slot)
    };
    // Identifies the ship by its slot, without a def id.
    struct HangarSellShip {  // 30
        std::uint8_t slot = 0;
        VX_WIRE_RECORD(HangarSellShip, slot)
    };
    // Has the same single byte as HangarSellShip, so a wrong tag here would sell a ship instead of
    // selecting it.
    struct HangarSelectSlot {  // 31
        std::uint8_t slot = 0;
        VX_WIRE_RECORD(HangarSelectSlot, slot)
    };
    // Names no hangar slot: buying a module and fitting it to a ship are separate messages, the
    // latter being EquipModule.
    struct BuyModule {  // 32
        std::string module_type;
        std::string def_id;
        VX_WIRE_RECORD(BuyModule, module_type, def_id)
    };
    struct SellModule {  // 33
        std::string module_type;
        std::string def_id;
        VX_WIRE_RECORD(SellModule, module_type, def_id)
    };
    // hangar_slot picks the ship and module_slot the place on it. Their widths differ, u8 and u32,
    // and the module type stands between them on the wire.
    struct EquipModule {  // 34
        std::uint8_t hangar_slot = 0;
        std::string module_type;
        std::uint32_t module_slot = 0;  // 0 for the single-slot kinds
        std::string def_id;
        VX_WIRE_RECORD(EquipModule, hangar_slot, module_type, module_slot, def_id)
    };
    // Takes no def_id, since ship, module type and module slot already say which module comes off.
    struct UnequipModule {  // 35
        std::uint8_t hangar_slot = 0;
        std::string module_type;
        std::uint32_t module_slot = 0;
        VX_WIRE_RECORD(UnequipModule, hangar_slot, module_type, module_slot)
    };
    // Crates share the FireId type with shots; the server's CargoSpawned and CargoRemoved name a
    // crate the same way.
    struct PickupCargo {  // 36
        FireId fire_id;   // the cargo crate
        VX_WIRE_RECORD(PickupCargo, fire_id)
    };
    // Carries no player id, unlike Position, so the receiver has to know the sender from the
    // connection.
    struct JumpDrive {  // 37
        float x = 0.0f;
        float y = 0.0f;
        VX_WIRE_RECORD(JumpDrive, x, y)
    };
    struct Reserved38 {
        std::uint64_t a = 0;
        VX_WIRE_RECORD(Reserved38, a)
    };
    struct Reserved39 {
        std::uint64_t a = 0;
        float b = 0.0f;
        float c = 0.0f;
        float d = 0.0f;
        VX_WIRE_RECORD(Reserved39, a, b, c, d)
    };
    struct Reserved40 {
        BaseId a;
        std::uint8_t b = 0;
        float c = 0.0f;
        float d = 0.0f;
        VX_WIRE_RECORD(Reserved40, a, b, c, d)
    };
    // The server's SquadBaseInfo starts with a base id of the same type, so an answer can be
    // paired with its request by base.
    struct SquadBaseRequestInfo {  // 41
        BaseId base_id;
        VX_WIRE_RECORD(SquadBaseRequestInfo, base_id)
    };
    struct Reserved42 {
        BaseId a;
        std::vector<std::string> b;
        VX_WIRE_RECORD(Reserved42, a, b)
    };
    struct Reserved43 {
        BaseId a;
        std::uint8_t b = 0;
        VX_WIRE_RECORD(Reserved43, a, b)
    };
    struct Reserved44 {
        BaseId a;
        float b = 0.0f;
        VX_WIRE_RECORD(Reserved44, a, b)
    };
    struct Reserved45 {
        BaseId a;
        std::int32_t b = 0;
        VX_WIRE_RECORD(Reserved45, a, b)
    };
    // Carries an amount of damage, not the hit points that remain.
    struct SquadBaseDamage {  // 46
        BaseId base_id;
        float damage = 0.0f;
        VX_WIRE_RECORD(SquadBaseDamage, base_id, damage)
    };
    struct Reserved47 {
        BaseId a;
        std::uint8_t b = 0;
        VX_WIRE_RECORD(Reserved47, a, b)
    };
    struct Reserved48 {
        std::uint64_t a = 0;
        VX_WIRE_RECORD(Reserved48, a)
    };
    // Same layout as Reserved48 but a type of its own: if a variant listed one type twice, it
    // could no longer be built from a value of that type, because the index would be ambiguous.
    struct Reserved49 {
        std::uint64_t a = 0;
        VX_WIRE_RECORD(Reserved49, a)
    };
    struct Reserved50 {
        std::uint64_t a = 0;
        std::string b;
        VX_WIRE_RECORD(Reserved50, a, b)
    };
    struct Reserved51 {
        std::uint64_t a = 0;
        std::int64_t b = 0;
        VX_WIRE_RECORD(Reserved51, a, b)
    };
    struct Reserved52 {
        std::uint64_t a = 0;
        std::int32_t b = 0;
        VX_WIRE_RECORD(Reserved52, a, b)
    };
    struct Reserved53 {
        std::uint64_t a = 0;
        std::int32_t b = 0;
        VX_WIRE_RECORD(Reserved53, a, b)
    };
    struct Reserved54 {
        std::uint64_t a = 0;
        float b = 0.0f;
        VX_WIRE_RECORD(Reserved54, a, b)
    };
    struct Reserved55 {
        std::uint64_t a = 0;
        VX_WIRE_RECORD(Reserved55, a)
    };
    struct Reserved56 {
        std::uint64_t a = 0;
        VX_WIRE_RECORD(Reserved56, a)
    };
    // A meteor is named by a BaseId, as stations are. No amount of damage is sent, just who is
    // involved and error_check.
    struct MeteorDamage {  // 57
        BaseId meteor_id;
        std::uint64_t player_id = 0;
        std::uint32_t error_check = 0;
        VX_WIRE_RECORD(MeteorDamage, meteor_id, player_id, error_check)
    };
    struct Reserved58 {
        BaseId a;
        float b = 0.0f;
        std::string c;
        std::uint8_t d = 0;
        float e = 0.0f;
        float f = 0.0f;
        std::uint32_t g = 0;
        VX_WIRE_RECORD(Reserved58, a, b, c, d, e, f, g)
    };
    struct Reserved59 {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::int32_t c = 0;
        std::int32_t d = 0;
        VX_WIRE_RECORD(Reserved59, a, b, c, d)
    };
    struct Reserved60 {
        std::vector<std::uint8_t> a;
        VX_WIRE_RECORD(Reserved60, a)
    };
    struct Reserved61 {
        std::uint64_t a = 0;
        std::uint32_t b = 0;
        VX_WIRE_RECORD(Reserved61, a, b)
    };
    struct Reserved62 {
        float a = 0.0f;
        float b = 0.0f;
        VX_WIRE_RECORD(Reserved62, a, b)
    };
    struct Reserved63 {
        std::uint64_t a = 0;
        std::string b;
        std::string c;
        std::uint8_t d = 0;
        float e = 0.0f;
        float f = 0.0f;
        float g = 0.0f;
        float h = 0.0f;
        std::uint8_t i = 0;
        std::uint32_t j = 0;
        VX_WIRE_RECORD(Reserved63, a, b, c, d, e, f, g, h, i, j)
    };
    struct Reserved64 {
        std::uint64_t a = 0;
        VX_WIRE_RECORD(Reserved64, a)
    };
    // Tag 65 alone, with nothing after it.
    struct Reserved65 {
        VX_WIRE_RECORD(Reserved65)
    };
    struct Reserved66 {
        std::uint64_t a = 0;
        float b = 0.0f;
        float c = 0.0f;
        VX_WIRE_RECORD(Reserved66, a, b, c)
    };
    // Holds the highest tag. A new message goes after this one in the variant, as 68, and the
    // count in the static_assert rises to 69.
    struct Reserved67 {
        BaseId a;
        std::uint8_t b = 0;
        VX_WIRE_RECORD(Reserved67, a, b)
    };
};

// Every message the client sends to the zone server, one per frame. The
// variant index is the wire tag, followed by the alternative's fields in
// the order listed. The Reserved alternatives are never built by the client;
// they hold their place in the numbering with their exact field types so
// that every later tag keeps its number.
//
// The client only encodes this type; decoding is here for loopback test
// servers.
struct ClientMsg : ClientMsgAlternatives {
    // clang-format off
    // In tag order: the index of each alternative is its wire tag.
    using Variant = std::variant<
        Position, PositionInactive, Reserved2, ZoneLogin, Reserved4,                            // 0-4
        TimeSyncRequest, GunFired, MissileFired, Reserved8, GunHit,                             // 5-9
        MissileHit, ProjectileHit, SpecialActivation, MineHit, FlareRetarget,                   // 10-14
        FlareExpired, Chat, TrackerDocked, TrackerUndocked, TrackerShipChange,                  // 15-19
        TrackerTeamChange, TrackerScore, TrackerShipDestroyed, Reserved23, TradeRequestPrices,  // 20-24
        TradeBuy, TradeSell, Reserved27, Reserved28, HangarBuyShip,                             // 25-29
        HangarSellShip, HangarSelectSlot, BuyModule, SellModule, EquipModule,                   // 30-34
        UnequipModule, PickupCargo, JumpDrive, Reserved38, Reserved39,                          // 35-39
        Reserved40, SquadBaseRequestInfo, Reserved42, Reserved43, Reserved44,                   // 40-44
        Reserved45, SquadBaseDamage, Reserved47, Reserved48, Reserved49,                        // 45-49
        Reserved50, Reserved51, Reserved52, Reserved53, Reserved54,                             // 50-54
        Reserved55, Reserved56, MeteorDamage, Reserved58, Reserved59,                           // 55-59
        Reserved60, Reserved61, Reserved62, Reserved63, Reserved64,                             // 60-64
        Reserved65, Reserved66, Reserved67>;                                                    // 65-67
    // Tags 0 to 67 make 68 entries. This catches an entry added or dropped by mistake, but not two
    // that trade places, since the count stays the same.
    static_assert(std::variant_size_v<Variant> == 68);
    // clang-format on

    Variant value;

    // Leaves value at the first alternative, so a default ClientMsg is a Position full of zeros
    // and not an empty message; serializing it gives a valid tag 0 frame.
    ClientMsg() = default;
    // From any alternative: ClientMsg msg = ClientMsg::Position{...};
    template <class Alternative>
    requires std::is_constructible_v<Variant, Alternative&&> ClientMsg(Alternative&& alternative)
        : value(std::forward<Alternative>(alternative)) {}  // NOLINT: implicit
    // An alternative by its tag, with its zero value.
    template <std::size_t Tag>
    explicit ClientMsg(std::in_place_index_t<Tag> tag) : value(tag) {}

    // The message as one frame's bytes. Never fails for a value of this
    // type; the result type leaves room for an encoder that can.
    WireResult<std::vector<std::uint8_t>> serialize() const;
    // Appends the message to `writer`, which callers can reuse between messages.
    void serialize_into(WireWriter& writer) const;
    // One message from the start of a frame; trailing bytes are ignored.
    static WireResult<ClientMsg> deserialize(std::span<const std::uint8_t> bytes);

    // The alternative's name, "Position", "GunFired", ...
    std::string_view name() const;
    // The message with every field, for logs.
    std::string to_text() const;

    // The variant compares its index before the fields, so a GunHit and a MissileHit with
    // identical contents are not equal.
    friend bool operator==(const ClientMsg& a, const ClientMsg& b) { return a.value == b.value; }
};

}  // namespace vx
