/*
 * Checks what a field list gives a type: its encoding, equality and text form, plus names and
 * range checks for a listed enum. The local types Gear, Inner, Outer and Empty exercise the
 * macros, and sample supplies one filled Outer that the encoding, equality and text tests share,
 * so a change to it shifts their expected results. The templates at the end walk the real message
 * types and compare each field list with the layout in memory.
 */
#include "core/protocol/wire_fields.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/protocol/account_request.hpp"
#include "core/protocol/account_response.hpp"
#include "core/protocol/client_msg.hpp"
#include "core/protocol/server_msg.hpp"
#include "core/protocol/wire_codec.hpp"
#include "core/protocol/wire_text.hpp"
#include "wire_test_support.hpp"

namespace vx {

enum class Gear : std::uint8_t { Low, High };
VX_WIRE_ENUM_OF(Gear, Low, High);

namespace {

using test::hex;
using test::to_hex;

struct Inner {
    std::string label;
    std::optional<std::int32_t> bonus;
    // The list leaves the struct an aggregate, so brace initialisation such as Inner{"", -3} keeps
    // working.
    VX_WIRE_RECORD(Inner, label, bonus)
};

struct Outer {
    std::uint8_t team = 0;
    float speed = 0.0f;
    std::vector<Inner> parts;
    std::map<std::uint32_t, std::uint64_t> counts;
    std::vector<std::uint8_t> blob;
    Gear gear = Gear::Low;
    std::variant<Inner, CombatId> either;
    VX_WIRE_RECORD(Outer, team, speed, parts, counts, blob, gear, either)
};

struct Empty {
    VX_WIRE_RECORD(Empty)
};

Outer sample() {
    Outer o;
    o.team = 255;
    o.speed = 1.5f;
    // One part has a quote in its label and no bonus, the other an empty label and a bonus, so
    // escaping and both optional states are covered.
    o.parts = {Inner{"a\"b", std::nullopt}, Inner{"", -3}};
    o.counts = {{1, 10}, {2, 20}};
    o.blob = {0x00, 0xAB};
    o.gear = Gear::High;
    o.either = CombatId{CombatId::Ai{9}};
    return o;
}

TEST(WireFields, RecordEncodesItsFieldsInListOrder) {
    const auto bytes = wire_encode(sample());
    // After team and speed, 02 starts the parts: 03 61 22 62 00, then 00 01 05, where 05 is -3 in
    // zigzag form. The map is 02 01 0A 02 14, the blob 02 00 AB and the gear 01. The variant
    // closes with index 01 for CombatId, its own tag 03 and id 09.
    EXPECT_EQ(to_hex(bytes),
              "FF 00 00 C0 3F 02 03 61 22 62 00 00 01 05 02 01 0A 02 14 02 00 AB 01 01 03 09");
    auto back = wire_decode<Outer>(bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, sample());
    EXPECT_EQ(to_hex(wire_encode(Empty{})), "");
}

TEST(WireFields, EqualityComparesEveryListedField) {
    const Outer base = sample();
    // One copy for each of the seven fields, each changed in one place below; a new field in Outer
    // needs another copy.
    std::vector<Outer> changed(7, base);
    changed[0].team = 1;
    changed[1].speed = 2.0f;
    changed[2].parts[1].bonus = std::nullopt;
    changed[3].counts[3] = 1;
    changed[4].blob.clear();
    changed[5].gear = Gear::Low;
    changed[6].either = Inner{};
    for (const auto& other : changed) EXPECT_FALSE(other == base) << wire_text(other);
    EXPECT_TRUE(sample() == base);
}

TEST(WireFields, EnumListedForAnExistingType) {
    EXPECT_EQ(to_hex(wire_encode(Gear::High)), "01");
    EXPECT_EQ(wire_enum_name(Gear::High), "High");
    const auto bad = hex("02");
    EXPECT_EQ(wire_decode<Gear>(bad).error().kind(), WireError::Kind::DecodeOther);
}

TEST(WireFields, TextForm) {
    // A variant prints its active alternative directly, with no index or CombatId around it.
    EXPECT_EQ(wire_text(sample()),
              "Outer { team: 255, speed: 1.5, parts: [Inner { label: \"a\\\"b\", bonus: none }, "
              "Inner { label: \"\", bonus: -3 }], counts: {1: 10, 2: 20}, blob: <00ab (2 bytes)>, "
              "gear: High, "
              "either: Ai { id: 9 } }");
    EXPECT_EQ(wire_text(Empty{}), "Empty");
    // The hex stops after 64 digits, which is 32 bytes, but the size in brackets is still the full
    // 40.
    EXPECT_EQ(wire_text(std::vector<std::uint8_t>(40, 0x11)),
              "<" + std::string(64, '1') + "... (40 bytes)>");
    EXPECT_EQ(wire_text(std::string("tab\tend")), "\"tab\\tend\"");
    EXPECT_EQ(wire_text(true), "true");
    EXPECT_EQ(wire_text(std::int8_t{-1}), "-1");
}

// The field lists must follow the members' declaration order, so that a
// record reads the same as its wire layout. Checked for every alternative
// of the four message types by the members' addresses.
template <class Record>
void expect_fields_in_declaration_order() {
    // Alternatives that are not records have no field list and are passed over.
    if constexpr (WireRecord<Record>) {
        const Record record{};
        const auto* start = reinterpret_cast<const char*>(&record);
        // Starts below zero so that a first field at offset 0 passes the strict comparison.
        std::ptrdiff_t previous = -1;
        const auto check = [&](const auto& field) {
            const std::ptrdiff_t offset =
                reinterpret_cast<const char*>(&(record.*field.member)) - start;
            EXPECT_GT(offset, previous) << wire_record_name<Record>() << "." << field.name;
            previous = offset;
        };
        // The comma fold runs left to right, so each field is compared with the one listed before
        // it. A swapped or repeated field fails; one left out of the list does not.
        std::apply([&](const auto&... field) { (check(field), ...); },
                   wire_record_fields<Record>());
    }
}

template <class Variant, std::size_t... I>
void check_all_alternatives(std::index_sequence<I...>) {
    (expect_fields_in_declaration_order<std::variant_alternative_t<I, Variant>>(), ...);
}

template <class Message>
void check_message_type() {
    using Variant = typename Message::Variant;
    // The indices come from the variant itself, so a new alternative is checked without any change
    // here.
    check_all_alternatives<Variant>(std::make_index_sequence<std::variant_size_v<Variant>>{});
}

TEST(WireFields, ListsFollowDeclarationOrder) {
    check_message_type<ClientMsg>();
    check_message_type<ServerMsg>();
    check_message_type<AccountRequest>();
    check_message_type<AccountResponse>();
    // These are named one by one because the walk above stops at each alternative's own fields and
    // doesn't enter the records inside them.
    expect_fields_in_declaration_order<PlayerAccount>();
    expect_fields_in_declaration_order<ZoneEntry>();
    expect_fields_in_declaration_order<ShipLoadout>();
}

}  // namespace
}  // namespace vx
