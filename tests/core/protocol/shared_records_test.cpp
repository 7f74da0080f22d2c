/*
 * Pins the wire bytes of the shared identity, chat, error, role, loadout and drone types. Good
 * input goes through check_both_ways, which encodes a value, compares the hex and decodes the same
 * hex back; broken input goes through expect_error, which compares the kind of failure. The label
 * and error text tables tie a tag number to its name by position. Layouts nest: a combat id can
 * hold a base id, which in turn starts with an owner.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/def/identities.hpp"
#include "core/def/loadout.hpp"
#include "core/protocol/chat_channel.hpp"
#include "core/protocol/drone_state.hpp"
#include "core/protocol/error_code.hpp"
#include "core/protocol/identity_wire.hpp"
#include "core/protocol/loadout_wire.hpp"
#include "core/protocol/squad_role.hpp"
#include "core/protocol/wire_codec.hpp"
#include "wire_test_support.hpp"

namespace vx {
namespace {

using test::hex;
using test::to_hex;
using Kind = WireError::Kind;

BaseId base(IdOwner owner, std::uint32_t seq) {
    return BaseId{owner, seq};
}
IdOwner player(std::uint64_t id) {
    return IdOwner{IdOwner::Player{id}};
}
IdOwner zone(std::uint64_t id) {
    return IdOwner{IdOwner::Zone{id}};
}

// The ASSERT leaves only this helper, so the calling test goes on with its next value, and it
// keeps `*back` from being reached after a failed decode.
template <class T>
void check_both_ways(const T& value, std::string_view bytes) {
    EXPECT_EQ(to_hex(wire_encode(value)), bytes);
    const auto data = hex(bytes);
    auto back = wire_decode<T>(data);
    ASSERT_TRUE(back.ok()) << bytes << ": " << back.error().text();
    EXPECT_TRUE(*back == value) << bytes;
}

template <class T>
void expect_error(std::string_view bytes, Kind kind) {
    const auto data = hex(bytes);
    auto result = wire_decode<T>(data);
    ASSERT_FALSE(result.ok()) << bytes;
    EXPECT_EQ(result.error().kind(), kind) << bytes;
}

TEST(SharedRecords, Identities) {
    check_both_ways(IdOwner{}, "00");
    // 300 is 2 * 128 + 44: the low seven bits come first as 2C with the continuation bit set,
    // giving AC, then 02.
    check_both_ways(IdOwner{IdOwner::Squad{300}}, "02 AC 02");
    check_both_ways(base(IdOwner{}, 7), "00 07");
    check_both_ways(base(player(5), 7), "01 05 07");
    check_both_ways(base(zone(200), 1), "03 C8 01 01");
    check_both_ways(FireId{player(5), 7}, "01 05 07");
    check_both_ways(base(player(1), std::numeric_limits<std::uint32_t>::max()),
                    "01 01 FF FF FF FF 0F");
    // Tags nest: 02 picks Station, then its BaseId follows whole, with owner tag 03, id 200 as C8
    // 01 and sequence 01.
    check_both_ways(CombatId{CombatId::Station{base(zone(200), 1)}}, "02 03 C8 01 01");
    check_both_ways(CombatId{}, "00");
    check_both_ways(CombatId{CombatId::Player{7}}, "01 07");
    check_both_ways(CombatId{CombatId::Ai{100001}}, "03 A1 8D 06");
}

TEST(SharedRecords, FireIdAndBaseIdShareBytes) {
    for (const IdOwner& owner :
         {IdOwner{}, player(5), IdOwner{IdOwner::Squad{1u << 20}}, zone(200)}) {
        // The two encodings are compared with each other, over owners with no id and with ids of
        // one, two and three bytes.
        EXPECT_EQ(wire_encode(BaseId{owner, 99}), wire_encode(FireId{owner, 99}));
    }
}

TEST(SharedRecords, ChatChannelErrorCodeAndSquadRole) {
    check_both_ways(ChatChannel{ChatChannel::Private{300}}, "01 AC 02");
    check_both_ways(ChatChannel{ChatChannel::Staff{}}, "06");
    check_both_ways(ChatChannel{}, "00");
    check_both_ways(ErrorCode::InsufficientFunds, "05");
    check_both_ways(ErrorCode::NotEnoughCargo, "0B");
    check_both_ways(SquadRole::Leader, "03");
    expect_error<ChatChannel>("01", Kind::UnexpectedEnd);  // Private needs the id
}

TEST(SharedRecords, LabelsAndErrorTexts) {
    const std::vector<std::string_view> labels = {"Global", "Private", "Team", "Squad",
                                                  "Arena",  "War",     "Staff"};
    for (std::size_t tag = 0; tag < labels.size(); ++tag) {
        // Tag 1 carries an id, so it gets a zero byte after the tag; without it the decode would
        // run out of input.
        const auto bytes =
            tag == 1 ? hex("01 00") : std::vector<std::uint8_t>{static_cast<std::uint8_t>(tag)};
        auto channel = wire_decode<ChatChannel>(bytes);
        ASSERT_TRUE(channel.ok());
        EXPECT_EQ(channel->label(), labels[tag]);
    }
    const std::vector<std::string_view> codes = {
        "TooManyUsers",      "Kicked",        "Shutdown",     "NameInUse",          "Banned",
        "InsufficientFunds", "InvalidSlot",   "SlotOccupied", "CannotSellLastShip", "HangarFull",
        "CargoFull",         "NotEnoughCargo"};
    for (std::size_t tag = 0; tag < codes.size(); ++tag) {
        EXPECT_EQ(error_code_text(static_cast<ErrorCode>(tag)), codes[tag]);
    }
    EXPECT_EQ(wire_enum_name(SquadRole::SecondInCommand), "SecondInCommand");
}

TEST(SharedRecords, OutOfRangeTagsFailWithDecodeOther) {
    expect_error<IdOwner>("04", Kind::DecodeOther);
    expect_error<CombatId>("04", Kind::DecodeOther);
    expect_error<CombatId>("02 04 00", Kind::DecodeOther);  // the BaseId's own owner tag
    expect_error<BaseId>("05 00", Kind::DecodeOther);
    expect_error<ChatChannel>("07", Kind::DecodeOther);
    expect_error<ErrorCode>("0C", Kind::DecodeOther);
    expect_error<SquadRole>("04", Kind::DecodeOther);
    // A tag far beyond any variant, and one that is not a valid varint.
    expect_error<ErrorCode>("FF FF FF FF 0F", Kind::DecodeOther);
    // 0x10 in the fifth byte is bit 32, which a 32-bit tag can't hold, so the varint fails before
    // the tag's range matters.
    expect_error<ErrorCode>("FF FF FF FF 10", Kind::BadVarint);
    expect_error<CombatId>("", Kind::UnexpectedEnd);
    expect_error<BaseId>("01 05", Kind::UnexpectedEnd);
}

TEST(SharedRecords, ShipLoadout) {
    ShipLoadout loadout;
    loadout.ship_def_id = "a";
    loadout.guns = {"g"};
    loadout.missiles = {SlotData{"m", 3}};
    // Field by field: 01 61 is the ship id, 00 00 00 three unset fields, 01 01 67 one gun, 00 an
    // unset field, 01 01 6D 03 one missile slot with its count, 00 00 two unset fields.
    check_both_ways(loadout, "01 61 00 00 00 01 01 67 00 01 01 6D 03 00 00");
    EXPECT_EQ(wire_encode(loadout).size(), 15u);

    check_both_ways(std::optional<ShipLoadout>{}, "00");
    // A present default loadout is 01 and then nine zero bytes, one for each field; an absent one
    // is just 00.
    check_both_ways(std::vector<std::optional<ShipLoadout>>{std::nullopt, ShipLoadout{}},
                    "02 00 01 00 00 00 00 00 00 00 00 00");
    // The first failing field ends the loadout: a bad string in `cargo`.
    expect_error<ShipLoadout>("00 00 00 00 00 00 00 00 01 01 FF 01", Kind::BadUtf8);
    expect_error<ShipLoadout>("01 61 00 00 00 01 01 67 00 01 01 6D", Kind::UnexpectedEnd);
}

TEST(SharedRecords, DroneStateIsAlwaysSixteenBytes) {
    check_both_ways(DroneState{1.0f, -2.5f, 0.0f, 1.0f},
                    "00 00 80 3F 00 00 20 C0 00 00 00 00 00 00 80 3F");
    // NaN compares unequal to itself, so this value can't go through check_both_ways; its size is
    // checked instead.
    const DroneState extreme{std::numeric_limits<float>::max(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), -0.0f};
    EXPECT_EQ(wire_encode(extreme).size(), 16u);
    EXPECT_EQ(wire_encode(DroneState{}).size(), 16u);
}

}  // namespace
}  // namespace vx
