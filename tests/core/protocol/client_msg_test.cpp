/*
 * Checks how messages sent by the client are encoded, read back, numbered and printed. `vectors`
 * pairs messages with their expected hex text, and the encoding test takes them through `encoded`
 * and then back through `deserialize`. Other tests cover the fixed tail of a position report, two
 * messages written to one `WireWriter`, the tag order, and the short key and cloak texts that a
 * position report carries. `vectors` builds a new list when called, so tests cannot disturb one
 * another through it.
 */
#include "core/protocol/client_msg.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

// The owner kind takes a byte of its own before the id: player 5 with seq 7 is written as 01 05
// 07.
FireId player_fire(std::uint64_t player, std::uint32_t seq) {
    return FireId{IdOwner{IdOwner::Player{player}}, seq};
}

std::string encoded(const ClientMsg& msg) {
    // EXPECT is needed here because gtest's ASSERT macros return without a value, which does not
    // compile in a function that returns a string. After a failure the empty string matches no
    // row, so the caller's comparison fails too and names the row.
    auto bytes = msg.serialize();
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? to_hex(*bytes) : std::string();
}

// `what` appears only in failure messages. Some rows share a message type and differ in one
// optional or union field, so the type name alone would not identify them.
struct Vector {
    const char* what;
    ClientMsg msg;
    const char* bytes;
};

// Fields that are not set keep their defaults and still appear in the expected bytes, as zeros: a
// message cannot leave a field out, and even an absent optional takes one byte.
std::vector<Vector> vectors() {
    ClientMsg::GunFired gun;
    gun.player_id = 5;
    gun.x = 1.0f;
    gun.y = 2.0f;
    gun.gun_type = "g";
    gun.fire_id = player_fire(5, 1);
    gun.timestamp = 1000;

    ClientMsg::MissileFired dumb;
    dumb.missile_type = "m";
    // Copied from `dumb` so that the two rows differ only in target_id: the frame ends in 00
    // without a target and in 01 09 with target 9.
    ClientMsg::MissileFired homing = dumb;
    homing.target_id = 9;

    ClientMsg::Position report;
    report.player_id = 5;
    report.keys = "SU";
    report.timestamp = 1000;

    // Varints put the low seven bits first: 1000 is 7 * 128 + 104 and becomes E8 07, and 70000
    // needs three bytes, F0 A2 04. The signed score -3 is zigzagged to 5, while the 3 in
    // HangarSellShip stays 03. TrackerDocked tells an absent text (00) from an empty one (01 00),
    // and both must survive the trip.
    return {
        {"PositionInactive", ClientMsg::PositionInactive{}, "01"},
        {"Reserved65", ClientMsg::Reserved65{}, "41"},
        {"GunFired", gun,
         "06 05 00 00 80 3F 00 00 00 40 00 00 00 00 00 00 00 00 01 67 01 05 01 E8 07 00"},
        {"TimeSyncRequest", ClientMsg::TimeSyncRequest{1000}, "05 E8 07"},
        {"Chat private", ClientMsg::Chat{ChatChannel{ChatChannel::Private{300}}, "hi"},
         "10 01 AC 02 02 68 69"},
        {"Chat global", ClientMsg::Chat{ChatChannel{}, "hi"}, "10 00 02 68 69"},
        {"JumpDrive", ClientMsg::JumpDrive{1.0f, -2.5f}, "25 00 00 80 3F 00 00 20 C0"},
        {"TrackerTeamChange", ClientMsg::TrackerTeamChange{5, 2}, "14 05 02"},
        {"MineHit", ClientMsg::MineHit{player_fire(5, 7)}, "0D 01 05 07"},
        {"MissileFired dumb", dumb,
         "07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 6D 00 00 00 00"},
        {"MissileFired homing", homing,
         "07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 6D 00 00 00 01 09"},
        {"TrackerDocked absent", ClientMsg::TrackerDocked{5, std::nullopt}, "11 05 00"},
        {"TrackerDocked empty", ClientMsg::TrackerDocked{5, std::string()}, "11 05 01 00"},
        {"Position report", report,
         "00 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 53 55 00 E8 07 00 00 00 00 00 "
         "00 00 00 00 00"},
        {"HangarSellShip", ClientMsg::HangarSellShip{3}, "1E 03"},
        {"ZoneLogin", ClientMsg::ZoneLogin{"tk"}, "03 02 74 6B"},
        {"TradeBuy", ClientMsg::TradeBuy{BaseId{IdOwner{IdOwner::Zone{200}}, 1}, "ore", 70000},
         "19 03 C8 01 01 03 6F 72 65 F0 A2 04"},
        {"TrackerScore", ClientMsg::TrackerScore{5, -3}, "15 05 05"},
        {"EquipModule", ClientMsg::EquipModule{2, "gun", 1, "laser"},
         "22 02 03 67 75 6E 01 05 6C 61 73 65 72"},
        {"GunHit",
         ClientMsg::GunHit{CombatId{CombatId::Player{7}}, player_fire(7, 3),
                           CombatId{CombatId::Ai{200}}, true, 0.0f, 1.0f},
         "09 01 07 01 07 03 03 C8 01 01 00 00 00 00 00 00 80 3F"},
        {"Reserved60", ClientMsg::Reserved60{{0xDE, 0xAD}}, "3C 02 DE AD"},
    };
}

TEST(ClientMsg, EncodesTheGivenBytes) {
    // Range-for keeps the returned list alive for the whole loop, so `v` stays valid.
    for (const auto& v : vectors()) {
        EXPECT_EQ(encoded(v.msg), v.bytes) << v.what;
        // The loopback direction gives the same message back.
        const auto bytes = hex(v.bytes);
        auto back = ClientMsg::deserialize(bytes);
        ASSERT_TRUE(back.ok()) << v.what;
        EXPECT_TRUE(*back == v.msg) << v.what;
    }
}

// The tail starts right after the timestamp: in the "Position report" row ten zeros follow E8 07.
// Here keys is "SL" and cloak is "C", which shows that filled text fields leave the ending alone.
TEST(ClientMsg, WorldPositionReportEndsWithTenZeroBytes) {
    ClientMsg::Position report;
    report.player_id = 12345;
    report.x = 100.0f;
    report.keys = KeysBitfield{.shield = true, .left = true}.to_text();
    report.cloak = std::string(cloak_status_text(CloakStatus::Cloaked));
    // The star applies to the result of serialize(), and the bytes are stored in `bytes` before
    // the temporary message and result end.
    auto bytes = *ClientMsg{report}.serialize();
    // With fewer than ten bytes, end() - 10 would lie before the start of the vector, so the test
    // has to stop here.
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(to_hex(std::vector<std::uint8_t>(bytes.end() - 10, bytes.end())),
              "00 00 00 00 00 00 00 00 00 00");
}

// Appending must neither clear nor pad the writer: 05 E8 07 from the first call stays in front of
// 1E 03 from the second. No byte marks the border, so a reader finds the second message only by
// decoding the first one completely.
TEST(ClientMsg, SerializeIntoAppendsToAReusedWriter) {
    WireWriter writer;
    ClientMsg{ClientMsg::TimeSyncRequest{1000}}.serialize_into(writer);
    ClientMsg{ClientMsg::HangarSellShip{3}}.serialize_into(writer);
    EXPECT_EQ(to_hex(writer.bytes()), "05 E8 07 1E 03");
}

// A name's position in the list is its tag, so the Reserved entries have to stay: taking one out
// would shift the later tags down by one.
TEST(ClientMsg, TagsFollowTheDeclaredOrder) {
    const std::vector<std::string_view> names = {
        "Position",
        "PositionInactive",
        "Reserved2",
        "ZoneLogin",
        "Reserved4",
        "TimeSyncRequest",
        "GunFired",
        "MissileFired",
        "Reserved8",
        "GunHit",
        "MissileHit",
        "ProjectileHit",
        "SpecialActivation",
        "MineHit",
        "FlareRetarget",
        "FlareExpired",
        "Chat",
        "TrackerDocked",
        "TrackerUndocked",
        "TrackerShipChange",
        "TrackerTeamChange",
        "TrackerScore",
        "TrackerShipDestroyed",
        "Reserved23",
        "TradeRequestPrices",
        "TradeBuy",
        "TradeSell",
        "Reserved27",
        "Reserved28",
        "HangarBuyShip",
        "HangarSellShip",
        "HangarSelectSlot",
        "BuyModule",
        "SellModule",
        "EquipModule",
        "UnequipModule",
        "PickupCargo",
        "JumpDrive",
        "Reserved38",
        "Reserved39",
        "Reserved40",
        "SquadBaseRequestInfo",
        "Reserved42",
        "Reserved43",
        "Reserved44",
        "Reserved45",
        "SquadBaseDamage",
        "Reserved47",
        "Reserved48",
        "Reserved49",
        "Reserved50",
        "Reserved51",
        "Reserved52",
        "Reserved53",
        "Reserved54",
        "Reserved55",
        "Reserved56",
        "MeteorDamage",
        "Reserved58",
        "Reserved59",
        "Reserved60",
        "Reserved61",
        "Reserved62",
        "Reserved63",
        "Reserved64",
        "Reserved65",
        "Reserved66",
        "Reserved67",
    };
    ASSERT_EQ(names.size(), std::variant_size_v<ClientMsg::Variant>);
    // Every alternative's zero value: its tag byte leads, and it comes back
    // as the same alternative.
    for (std::size_t tag = 0; tag < names.size(); ++tag) {
        const std::vector<std::uint8_t> tag_only{static_cast<std::uint8_t>(tag)};
        std::vector<std::uint8_t> zeros = tag_only;
        zeros.resize(64, 0x00);  // long enough for every alternative's zero value
        auto msg = ClientMsg::deserialize(zeros);
        ASSERT_TRUE(msg.ok()) << tag;
        // Two alternatives with the same fields would give the same zero bytes, so the index and
        // the name are checked separately from the encoding.
        EXPECT_EQ(msg->value.index(), tag);
        EXPECT_EQ(msg->name(), names[tag]);
        const auto bytes = *msg->serialize();
        EXPECT_EQ(bytes.front(), tag);
        // A byte other than zero after the tag would mean that decoding replaced a zero or that
        // encoding added a value of its own.
        EXPECT_TRUE(std::all_of(bytes.begin() + 1, bytes.end(), [](std::uint8_t b) {
            return b == 0;
        })) << names[tag];
    }
    // 0x44 is 68, one past the last tag, 67.
    const auto bad = hex("44");
    EXPECT_EQ(ClientMsg::deserialize(bad).error().kind(), WireError::Kind::DecodeOther);
}

TEST(ClientMsg, TextForm) {
    EXPECT_EQ((ClientMsg{ClientMsg::TrackerTeamChange{5, 2}}.to_text()),
              "TrackerTeamChange { player_id: 5, team_number: 2 }");
    // A nested union prints the name of its active alternative with that alternative's fields, so
    // the text shows who a private line goes to.
    EXPECT_EQ((ClientMsg{ClientMsg::Chat{ChatChannel{ChatChannel::Private{300}}, "hi"}}.to_text()),
              "Chat { channel: Private { player_id: 300 }, message: \"hi\" }");
    // The zone token is a credential.
    EXPECT_EQ((ClientMsg{ClientMsg::ZoneLogin{"secret"}}.to_text()),
              "ZoneLogin { token: <hidden> }");
    EXPECT_EQ(ClientMsg{ClientMsg::PositionInactive{}}.to_text(), "PositionInactive");
}

// Key letters are written in the fixed order S, U, D, L, R, A but read in any order: "AUS" sets
// three flags and would be written back as "SUA". With no flag set the text is empty, just as
// CloakStatus::None gives an empty text.
TEST(ClientMsg, KeyAndCloakTexts) {
    EXPECT_EQ(KeysBitfield{}.to_text(), "");
    const KeysBitfield all{true, true, true, true, true, true};
    EXPECT_EQ(all.to_text(), "SUDLRA");
    EXPECT_EQ((KeysBitfield{.accelerate = true, .right = true, .afterburner = true}.to_text()),
              "URA");
    EXPECT_EQ(KeysBitfield::from_text("AUS"),
              (KeysBitfield{.shield = true, .accelerate = true, .afterburner = true}));
    EXPECT_EQ(cloak_status_text(CloakStatus::Cloaked), "C");
    EXPECT_EQ(cloak_status_text(CloakStatus::Stealthed), "S");
    EXPECT_EQ(cloak_status_text(CloakStatus::None), "");
}

}  // namespace
}  // namespace vx
