/*
 * Checks that messages sent by the server decode from fixed byte strings to the expected values,
 * and that encoding gives the same bytes again. The rows of `vectors` feed three tests: the exact
 * frame, the frame cut at different lengths, and the frame with extra bytes behind it. `decode`
 * turns hex text into a result, and `error_of` builds on it for the table of broken frames. The
 * remaining tests cover nested unions, values that decoding passes through unchecked, the drone
 * owner and cloak text rules, the tag order and the text form.
 */
#include "core/protocol/server_msg.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "core/protocol/cloak_status.hpp"
#include "core/protocol/keys_bitfield.hpp"
#include "wire_test_support.hpp"

namespace vx {
namespace {

using test::hex;
using test::to_hex;
using Kind = WireError::Kind;

WireResult<ServerMsg> decode(std::string_view bytes) {
    const auto data = hex(bytes);
    return ServerMsg::deserialize(data);
}

// If the frame decodes after all, the returned NeverSupported differs from the kinds in the error
// table, so the caller's comparison fails as well and prints the row's name.
Kind error_of(std::string_view bytes) {
    auto result = decode(bytes);
    EXPECT_FALSE(result.ok()) << bytes;
    return result.ok() ? Kind::NeverSupported : result.error().kind();
}

struct Vector {
    const char* what;
    ServerMsg msg;
    const char* bytes;
};

// A row added here has to meet the cut and trailing-byte tests too. A message without fields has
// only one possible cut, the empty frame.
std::vector<Vector> vectors() {
    ServerMsg::Position position;
    position.player_id = 5;
    position.x = 1.0f;
    position.y = 2.0f;
    position.keys = "U";
    position.timestamp = 1000;

    // Holds the same values as `position` plus aux_byte, so the two rows differ only in the tag
    // and in the 09 before the timestamp.
    ServerMsg::PositionEx position_ex;
    position_ex.player_id = 5;
    position_ex.x = 1.0f;
    position_ex.y = 2.0f;
    position_ex.keys = "U";
    position_ex.aux_byte = 9;
    position_ex.timestamp = 1000;

    ServerMsg::GunHit hit;
    hit.shooter = CombatId{CombatId::Player{7}};
    hit.fire_id = FireId{IdOwner{IdOwner::Player{7}}, 3};
    hit.target = CombatId{CombatId::Ai{200}};
    hit.hit_shield = true;
    hit.structure_hp = 1.0f;

    ServerMsg::ZoneInfo zone;
    zone.width = 1.0f;
    // NavPoint is written as 04 and then its own string, 01 62, before the two floats, whereas a
    // Starbase goes straight from its kind byte to the floats. An object's length therefore
    // depends on its kind, and a misread kind would shift everything behind it. The closing 1 and
    // 255 are 01 and FF.
    zone.objects = {ZoneObject{BaseId{}, "nav", ZoneObjectKind{ZoneObjectKind::NavPoint{"b"}}, 0.0f,
                               0.0f, 1, 255}};
    zone.aux_names = {"x"};

    // The signed 500 in HangarSlotCleared is zigzagged to 1000 and written E8 07, the same bytes
    // as the unsigned timestamp 1000. The wire does not show which form was used, so both ends
    // have to agree on it for a field. In TradePrices, 12 is 01 18 (present, 24), an absent price
    // is 00, and -1 is 01 01.
    return {
        {"HangarDone", ServerMsg::HangarDone{}, "31"},
        {"RaceEnded", ServerMsg::RaceEnded{}, "3F"},
        {"SquadWarBegin", ServerMsg::SquadWarBegin{}, "41"},
        {"SquadWarModeEnded", ServerMsg::SquadWarModeEnded{}, "42"},
        {"SquadWarInProgress", ServerMsg::SquadWarInProgress{}, "43"},
        {"PlayerLeft", ServerMsg::PlayerLeft{300}, "03 AC 02"},
        {"Clock", ServerMsg::Clock{-1}, "05 01"},
        {"ServerNotice", ServerMsg::ServerNotice{"abc"}, "23 03 61 62 63"},
        {"TimeSyncReply", ServerMsg::TimeSyncReply{1000, 1500}, "06 E8 07 DC 0B"},
        {"MineHit", ServerMsg::MineHit{FireId{IdOwner{}, 7}}, "11 00 07"},
        {"TrackerTeamChange", ServerMsg::TrackerTeamChange{5, 255}, "1B 05 FF"},
        {"Position", position,
         "00 05 00 00 80 3F 00 00 00 40 00 00 00 00 00 00 00 00 01 55 00 E8 07 00"},
        {"PositionEx", position_ex,
         "01 05 00 00 80 3F 00 00 00 40 00 00 00 00 00 00 00 00 01 55 00 09 E8 07 00"},
        {"GunHit", hit, "0E 01 07 01 07 03 03 C8 01 01 00 00 00 00 00 00 80 3F"},
        {"DebrisRemoved", ServerMsg::DebrisRemoved{300}, "51 AC 02"},
        {"Error", ServerMsg::Error{ErrorCode::InsufficientFunds}, "08 05"},
        {"Chat", ServerMsg::Chat{9, ChatChannel{ChatChannel::Private{300}}, "yo"},
         "21 09 01 AC 02 02 79 6F"},
        {"ZoneInfo", zone,
         "0A 00 00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 03 6E 61 76 04 01 62 00 "
         "00 00 00 00 00 00 "
         "00 01 FF 01 01 78"},
        {"WorldSnapshot", ServerMsg::WorldSnapshot{{0x00, 0xFF}}, "15 02 00 FF"},
        {"TradePrices",
         ServerMsg::TradePrices{
             BaseId{},
             {TradeListing{"ore", 12, std::nullopt}, TradeListing{"gas", std::nullopt, -1}}},
         "2A 00 00 02 03 6F 72 65 01 18 00 03 67 61 73 00 01 01"},
        {"HangarSlotCleared", ServerMsg::HangarSlotCleared{2, -1, 500}, "33 02 01 E8 07"},
        {"ShipStats", ServerMsg::ShipStats{4, 1.0f, 2.0f, -2.5f},
         "4A 04 00 00 80 3F 00 00 00 40 00 00 20 C0"},
        {"Ignored79", ServerMsg::Ignored79{1, 2, 300}, "4F 01 02 AC 02"},
    };
}

TEST(ServerMsg, DecodesTheGivenBytes) {
    for (const auto& v : vectors()) {
        auto msg = decode(v.bytes);
        ASSERT_TRUE(msg.ok()) << v.what << ": " << msg.error().text();
        EXPECT_TRUE(*msg == v.msg) << v.what << ": " << msg->to_text();
        // The loopback direction writes the same bytes.
        EXPECT_EQ(to_hex(v.msg.serialize()), v.bytes) << v.what;
    }
}

// A cut can fall inside a varint, a float, a string or a list, and the kind has to be the same.
// PlayerLeft, 03 AC 02, cut to two bytes ends on AC, whose high bit promises another byte.
TEST(ServerMsg, EveryCutShortFrameFailsWithUnexpectedEnd) {
    for (const auto& v : vectors()) {
        const auto bytes = hex(v.bytes);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            // Copies the first n bytes into a vector of their own, so the rest of the frame is not
            // sitting behind the cut where a read past the end would find it.
            const std::vector<std::uint8_t> cut(bytes.begin(),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(n));
            auto msg = ServerMsg::deserialize(cut);
            ASSERT_FALSE(msg.ok()) << v.what << " cut to " << n;
            EXPECT_EQ(msg.error().kind(), Kind::UnexpectedEnd) << v.what << " cut to " << n;
        }
    }
}

TEST(ServerMsg, TrailingBytesAreIgnored) {
    for (const auto& v : vectors()) {
        // FF 02 would read as a complete varint and 80 as an unfinished one, yet neither may
        // change the result: decoding has to stop after the message's last field.
        const auto bytes = test::concat(hex(v.bytes), hex("FF 02 80"));
        auto msg = ServerMsg::deserialize(bytes);
        ASSERT_TRUE(msg.ok()) << v.what;
        EXPECT_TRUE(*msg == v.msg) << v.what;
    }
}

// The two messages are different types, so their common fields are compared one by one, and
// aux_byte has no counterpart in Position.
TEST(ServerMsg, PositionAndPositionExCarryTheSameReport) {
    auto plain = decode("00 05 00 00 80 3F 00 00 00 40 00 00 00 00 00 00 00 00 01 55 00 E8 07 00");
    auto ex = decode("01 05 00 00 80 3F 00 00 00 40 00 00 00 00 00 00 00 00 01 55 00 09 E8 07 00");
    ASSERT_TRUE(plain.ok() && ex.ok());
    // Both references point into `plain` and `ex`, which therefore have to stay alive until the
    // end of the test.
    const auto& a = std::get<ServerMsg::Position>(plain->value);
    const auto& b = std::get<ServerMsg::PositionEx>(ex->value);
    EXPECT_EQ(a.player_id, b.player_id);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.heading, b.heading);
    EXPECT_EQ(a.velocity, b.velocity);
    EXPECT_EQ(a.keys, b.keys);
    EXPECT_EQ(a.cloak, b.cloak);
    EXPECT_EQ(a.timestamp, b.timestamp);
    EXPECT_EQ(KeysBitfield::from_text(a.keys), KeysBitfield{.accelerate = true});
}

// Where the bad byte sits deep in a message, the zeros before it are valid fields that lead the
// decoder there. Adding a field to such a message means moving the bad byte along, or the row
// would test another field.
TEST(ServerMsg, MalformedFramesGiveTheirErrorKind) {
    struct Case {
        const char* what;
        const char* bytes;
        Kind kind;
    };
    // A 32-bit varint has at most five bytes, and the fifth may hold only bits 28 to 31. FF FF FF
    // FF 0F is therefore readable as 4294967295 and fails only as an unknown tag, while a fifth
    // byte of 10 would set bit 32 and is a BadVarint. In a 64-bit varint the tenth byte holds bit
    // 63 alone, so 02 is too large there. Tag 52 is 82, and the last valid one is 81.
    const std::vector<Case> cases = {
        {"empty frame", "", Kind::UnexpectedEnd},
        {"tag one past the last", "52", Kind::DecodeOther},
        {"huge tag", "FF FF FF FF 0F", Kind::DecodeOther},
        {"tag varint too long", "80 80 80 80 80 01", Kind::BadVarint},
        {"error code 12", "08 0C", Kind::DecodeOther},
        {"chat channel 7", "21 09 07 02 79 6F", Kind::DecodeOther},
        {"private chat without the id", "21 09 01", Kind::UnexpectedEnd},
        {"zone object kind 5",
         "0A 00 00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 05", Kind::DecodeOther},
        {"combat id 4", "0E 04", Kind::DecodeOther},
        {"owner tag 4 inside a station", "0E 02 04 00", Kind::DecodeOther},
        {"is_turret 2", "0B 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02",
         Kind::BadBool},
        {"target presence 2",
         "0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02", Kind::BadOption},
        {"hit_shield 2", "0E 00 00 00 00 02", Kind::BadBool},
        {"owner presence 2", "14 01 00 00 00 02", Kind::BadOption},
        {"price presence 2", "2A 00 00 01 00 02", Kind::BadOption},
        {"aux_flag 2", "2F 00 00 00 02", Kind::BadBool},
        {"notice not UTF-8", "23 02 FF FE", Kind::BadUtf8},
        {"string longer than the frame", "23 05 61 62 63", Kind::UnexpectedEnd},
        {"a million kos ids with ten bytes left", "17 00 00 C0 84 3D 01 02 03 04 05 06 07 08 09 0A",
         Kind::UnexpectedEnd},
        {"u64 varint tenth byte 2", "03 FF FF FF FF FF FF FF FF FF 02", Kind::BadVarint},
        {"u32 varint fifth byte 0x10", "07 FF FF FF FF 10", Kind::BadVarint},
    };
    // Both this check and the one in error_of let the loop go on, so one run shows the result for
    // the whole table.
    for (const auto& c : cases) EXPECT_EQ(error_of(c.bytes), c.kind) << c.what;
}

// A nested tag decides what follows it. In the chat frame 01 selects Private, AC 02 is its player
// id 300, and only then does 02 79 6F make sense as the message.
TEST(ServerMsg, NestedUnionsReadTheirPayloads) {
    auto err = decode("08 05");
    ASSERT_TRUE(err.ok());
    EXPECT_EQ(error_code_text(std::get<ServerMsg::Error>(err->value).code), "InsufficientFunds");

    auto chat = decode("21 09 01 AC 02 02 79 6F");
    ASSERT_TRUE(chat.ok());
    const auto& line = std::get<ServerMsg::Chat>(chat->value);
    EXPECT_EQ(line.channel.label(), "Private");
    EXPECT_EQ(std::get<ChatChannel::Private>(line.channel.value).player_id, 300u);

    // Two objects: a starbase, then a navigation point to "b".
    auto zone = decode(
        "0A 00 00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 00 02 "
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 00 04 01 62 00 00 00 00 00 00 00 00 00 00 "
        "00");
    ASSERT_TRUE(zone.ok()) << zone.error().text();
    const auto& objects = std::get<ServerMsg::ZoneInfo>(zone->value).objects;
    // Stops the test before objects[0] and objects[1] could be read out of range. The first object
    // is 14 zero bytes: two for the base id, one for the empty name, one for the kind, eight for
    // the floats and two at the end. If kind 0 took a payload, the second object would start at
    // the wrong byte.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].obj_type.type_text(), "Starbase");
    EXPECT_EQ(objects[0].obj_type.destination(), "");
    EXPECT_EQ(objects[1].obj_type.type_text(), "NavPoint");
    EXPECT_EQ(objects[1].obj_type.destination(), "b");
}

TEST(ServerMsg, DecodingChecksNoValues) {
    // NaN position, team 255, empty strings: all taken as they come.
    auto msg = decode("02 00 00 00 00 C0 7F 00 00 80 FF FF 00 00 00 00 00 00");
    ASSERT_TRUE(msg.ok()) << msg.error().text();
    const auto& joined = std::get<ServerMsg::PlayerJoined>(msg->value);
    // NaN is not equal to itself, so EXPECT_EQ could not check this field. The next four bytes, 00
    // 00 80 FF, are minus infinity. Any range check is left to the code that uses the message.
    EXPECT_TRUE(std::isnan(joined.x));
    EXPECT_EQ(joined.y, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(joined.team, 255);
}

// An id counts as an owner only if it is above zero when read as a signed 64-bit number. An unset
// id, 0, and 0x8000000000000001, which is -9223372036854775807 when signed, give no owner, while
// 42 is returned unchanged.
TEST(ServerMsg, DroneOwner) {
    ServerMsg::AiShipAdded ship;
    EXPECT_EQ(ship.drone_owner(), std::nullopt);
    ship.owner_id = 0;
    EXPECT_EQ(ship.drone_owner(), std::nullopt);
    ship.owner_id = 0x8000000000000001ull;  // negative as a signed id
    EXPECT_EQ(ship.drone_owner(), std::nullopt);
    ship.owner_id = 42;
    EXPECT_EQ(ship.drone_owner(), 42u);
    // The short form is a type of its own with its own drone_owner, so it is checked separately.
    ServerMsg::AiShipAddedShort short_form;
    short_form.owner_id = 7;
    EXPECT_EQ(short_form.drone_owner(), 7u);
}

// Reading accepts more than cloak_status_text writes: "1" counts as Cloaked like "C", "CS" gives
// Cloaked and not Stealthed, and an unknown letter falls back to None without an error.
TEST(ServerMsg, CloakTextReading) {
    const std::vector<std::pair<std::string_view, CloakStatus>> cases = {
        {"CS", CloakStatus::Cloaked}, {"S", CloakStatus::Stealthed}, {"1", CloakStatus::Cloaked},
        {"", CloakStatus::None},      {"C", CloakStatus::Cloaked},   {"x", CloakStatus::None},
    };
    for (const auto& [text, status] : cases)
        EXPECT_EQ(cloak_status_from_text(text), status) << text;
}

// The list is in tag order, so a row can be checked by hand: Chat stands at index 33, which is the
// 21 hex that opens its frames.
TEST(ServerMsg, TagsFollowTheDeclaredOrder) {
    const std::vector<std::string_view> names = {
        "Position",
        "PositionEx",
        "PlayerJoined",
        "PlayerLeft",
        "ZoneWelcome",
        "Clock",
        "TimeSyncReply",
        "HangarAck",
        "Error",
        "PlayerList",
        "ZoneInfo",
        "GunFired",
        "MissileFired",
        "MissilePosition",
        "GunHit",
        "MissileHit",
        "SpecialActivation",
        "MineHit",
        "MissilesDecoyed",
        "FlareExpired",
        "AiShipAdded",
        "WorldSnapshot",
        "AiShipAddedShort",
        "StationAggro",
        "TrackerDocked",
        "TrackerUndocked",
        "TrackerShipChange",
        "TrackerTeamChange",
        "TrackerScore",
        "TrackerShipDestroyed",
        "TrackerBounty",
        "StationCaptured",
        "StationDestroyed",
        "Chat",
        "NewsBounty",
        "ServerNotice",
        "SquadBaseSpawned",
        "SquadBaseDestroyed",
        "NewsSquadBaseKill",
        "NewsSquadBaseUpgrade",
        "NewsTransfer",
        "NewsNewbieBash",
        "TradePrices",
        "TradeOk",
        "HangarCargo",
        "ModuleInventoryState",
        "HangarModules",
        "PriceChange",
        "PriceChangeExpired",
        "HangarDone",
        "HangarSlotSet",
        "HangarSlotCleared",
        "HangarSlotSelected",
        "CargoSpawned",
        "CargoRemoved",
        "SquadBaseInfo",
        "SquadBaseActionOk",
        "SquadBaseRemoved",
        "DeathmatchBaseHealth",
        "DeathmatchNewGame",
        "DeathmatchEndGame",
        "RaceNewGame",
        "RaceFinished",
        "RaceEnded",
        "SquadWarStarting",
        "SquadWarBegin",
        "SquadWarModeEnded",
        "SquadWarInProgress",
        "KingOfTheFlag",
        "MeteorSpawned",
        "MeteorLife",
        "MeteorDestroyed",
        "ServerLoadout",
        "NeutralShip",
        "ShipStats",
        "AdminMute",
        "AdminTransfer",
        "AdminActionOk",
        "AdminActionFailed",
        "Ignored79",
        "DebrisSpawned",
        "DebrisRemoved",
    };
    ASSERT_EQ(names.size(), std::variant_size_v<ServerMsg::Variant>);
    for (std::size_t tag = 0; tag < names.size(); ++tag) {
        std::vector<std::uint8_t> zeros{static_cast<std::uint8_t>(tag)};
        // The padding has to cover the longest zero value in the list. A message that outgrows 64
        // bytes would fail here with UnexpectedEnd although its tag is right.
        zeros.resize(64, 0x00);
        auto msg = ServerMsg::deserialize(zeros);
        ASSERT_TRUE(msg.ok()) << tag;
        EXPECT_EQ(msg->value.index(), tag);
        EXPECT_EQ(msg->name(), names[tag]);
        const auto bytes = msg->serialize();
        // The tag is a varint, and its first byte equals the whole number only below 128. An
        // alternative at index 128 would start with 80 01 and need a different check.
        EXPECT_EQ(bytes.front(), tag);
        EXPECT_TRUE(std::all_of(bytes.begin() + 1, bytes.end(), [](std::uint8_t b) {
            return b == 0;
        })) << names[tag];
    }
}

TEST(ServerMsg, TextForm) {
    EXPECT_EQ(ServerMsg{ServerMsg::HangarDone{}}.to_text(), "HangarDone");
    EXPECT_EQ((ServerMsg{ServerMsg::TimeSyncReply{1000, 1500}}.to_text()),
              "TimeSyncReply { client_time: 1000, server_time: 1500 }");
    // A default IdOwner prints as None, the name of a union alternative, which is not the
    // lower-case none used for an absent optional.
    EXPECT_EQ((ServerMsg{ServerMsg::MineHit{FireId{IdOwner{}, 7}}}.to_text()),
              "MineHit { mine_id: FireId { owner: None, seq: 7 } }");
}

}  // namespace
}  // namespace vx
