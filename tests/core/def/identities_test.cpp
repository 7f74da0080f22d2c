/*
 * Checks how object and combat ids are packed into integers and read back. BaseId and FireId share
 * one 64-bit layout, with the owner tag in bits 0-1, the owner id in bits 2-19 and seq in bits
 * 20-51. CombatId has two forms: a type and id pair, which reuses the BaseId layout for stations,
 * and a single packed value that spends its two lowest bits on the kind. The early tests fix exact
 * bit values, and the last one sends many ids through both CombatId forms.
 */
#include "core/def/identities.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/util/rng.hpp"

namespace vx {
namespace {

// Bits 52 to 63, the twelve that the BaseId layout leaves unused above seq.
constexpr std::uint64_t kTopBits = 0xFFFull << 52;

IdOwner none() {
    return IdOwner{IdOwner::None{}};
}
IdOwner player(std::uint64_t id) {
    return IdOwner{IdOwner::Player{id}};
}
IdOwner squad(std::uint64_t id) {
    return IdOwner{IdOwner::Squad{id}};
}
IdOwner zone(std::uint64_t id) {
    return IdOwner{IdOwner::Zone{id}};
}

CombatId station(IdOwner owner, std::uint32_t seq) {
    return CombatId{CombatId::Station{BaseId{owner, seq}}};
}
CombatId player_combatant(std::uint64_t id) {
    return CombatId{CombatId::Player{id}};
}
CombatId ai_combatant(std::uint64_t id) {
    return CombatId{CombatId::Ai{id}};
}

// One id with its packed value. `id` and `unpacked` differ only where packing loses owner bits.
struct PackCase {
    const char* what;
    BaseId id;
    std::uint64_t packed;
    BaseId unpacked;  // what the packed value reads back as
};

TEST(PackedObjectId, PacksAndUnpacksBothIdTypes) {
    // The first value is 7 << 20 = 7340032, and the second is 1 | (1 << 2) | (2 << 20) = 0x200005.
    // An owner id of 2^18 shifted left by 2 would land on bit 20, the lowest bit of seq, so it has
    // to be masked off: the result is the bare squad tag, 2, and seq stays 0.
    const std::vector<PackCase> cases = {
        {"none owner keeps only seq", {none(), 7}, 7340032, {none(), 7}},
        {"player 1 seq 2", {player(1), 2}, 0x200005, {player(1), 2}},
        {"largest 18-bit owner id",
         {squad(262143), 1},
         2 | (262143ull << 2) | (1ull << 20),
         {squad(262143), 1}},
        {"owner id 2^18 loses its bits", {squad(262144), 0}, 2, {squad(0), 0}},
        {"owner id above 18 bits keeps low bits",
         {zone((1ull << 40) | 5), 3},
         3 | (5ull << 2) | (3ull << 20),
         {zone(5), 3}},
        {"largest seq",
         {zone(5), 0xFFFFFFFFu},
         3 | (5ull << 2) | (0xFFFFFFFFull << 20),
         {zone(5), 0xFFFFFFFFu}},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.id.to_packed(), c.packed);
        EXPECT_EQ(BaseId::from_packed(c.packed), c.unpacked);

        // The same owner and seq in a FireId must give the same number, so the cases serve both
        // types.
        const FireId fire{c.id.owner, c.id.seq};
        EXPECT_EQ(fire.to_packed(), c.packed);
        const FireId back = FireId::from_packed(c.packed);
        EXPECT_EQ(back.owner, c.unpacked.owner);
        EXPECT_EQ(back.seq, c.unpacked.seq);
    }
}

TEST(PackedObjectId, UnpackingIgnoresBitsThatCarryNothing) {
    const std::uint64_t packed = BaseId{player(77), 1234}.to_packed();
    // Bits 52-63 lie above seq.
    EXPECT_EQ(BaseId::from_packed(packed | kTopBits), BaseId::from_packed(packed));
    EXPECT_EQ(FireId::from_packed(packed | kTopBits), FireId::from_packed(packed));
    // With tag 0 the owner-id bits are not an id.
    EXPECT_EQ(BaseId::from_packed((0x3FFFFull << 2) | (9ull << 20)), (BaseId{none(), 9}));
    // With all bits set, tag 3 selects a zone, the owner id fills its 18 bits, seq fills its 32,
    // and the top twelve are dropped.
    EXPECT_EQ(BaseId::from_packed(std::numeric_limits<std::uint64_t>::max()),
              (BaseId{zone(0x3FFFF), 0xFFFFFFFFu}));
}

TEST(FireId, MatchesABaseIdFieldByField) {
    const FireId fire{zone(0), 12};
    EXPECT_TRUE(fire.matches(BaseId{zone(0), 12}));
    EXPECT_FALSE(fire.matches(BaseId{zone(0), 13}));
    EXPECT_FALSE(fire.matches(BaseId{zone(1), 12}));
    EXPECT_FALSE(fire.matches(BaseId{squad(0), 12}));  // same id, other variant
}

TEST(IdOwner, TagAndIdFollowTheVariant) {
    EXPECT_EQ(none().tag(), 0);
    EXPECT_EQ(none().id(), 0u);
    EXPECT_EQ(player(5).tag(), 1);
    EXPECT_EQ(squad(6).tag(), 2);
    EXPECT_EQ(zone(7).tag(), 3);
    EXPECT_EQ(zone(7).id(), 7u);
    EXPECT_EQ(IdOwner::from_tag(0, 99), none());
    // The id is kept for a known tag, but tag 0 and the out-of-range tag 4 both discard the 99.
    EXPECT_EQ(IdOwner::from_tag(2, 99), squad(99));
    EXPECT_EQ(IdOwner::from_tag(4, 99), none());
}

TEST(CombatIdPair, TypesOutsideOneToThreeGiveNone) {
    for (std::int64_t type : {std::int64_t{0}, std::int64_t{4}, std::int64_t{-1},
                              std::int64_t{1} << 40, std::numeric_limits<std::int64_t>::min()}) {
        // The type alone decides: even a nonzero or negative id must not turn an unknown type into
        // a combatant.
        for (std::int64_t id : {std::int64_t{0}, std::int64_t{12345}, std::int64_t{-1}}) {
            EXPECT_EQ(CombatId::from_pair(type, id), CombatId{}) << "type " << type << " id " << id;
        }
    }
    const CombatId nothing{};
    EXPECT_EQ(nothing.pair_type(), 0);
    EXPECT_EQ(nothing.pair_id(), 0);
    EXPECT_EQ(nothing.to_packed(), 0u);
}

TEST(CombatIdPair, MapsEachKindToItsEngineForm) {
    struct Case {
        const char* what;
        CombatId id;
        std::int64_t type;
        std::int64_t pair_id;
    };
    // The pair id is signed, so a 64-bit id keeps its bits but may change its reading: ~0 becomes
    // -1 and 1 << 63 becomes the minimum. The zone station gives 3 | 12 | 5242880 = 5242895.
    const std::vector<Case> cases = {
        {"player", player_combatant(42), 1, 42},
        {"player with every bit set keeps them", player_combatant(~0ull), 1, -1},
        {"ai", ai_combatant(1ull << 63), 3, std::numeric_limits<std::int64_t>::min()},
        {"station with no owner is seq << 20", station(none(), 7), 2, 7340032},
        {"station of a zone", station(zone(3), 5), 2, 3 | (3 << 2) | (5 << 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.id.pair_type(), c.type);
        EXPECT_EQ(c.id.pair_id(), c.pair_id);
        EXPECT_EQ(CombatId::from_pair(c.type, c.pair_id), c.id);
    }
}

TEST(CombatIdPair, StationIgnoresBitsAboveSeq) {
    const auto packed = static_cast<std::int64_t>(BaseId{squad(11), 99}.to_packed());
    // The OR is done on unsigned values because kTopBits includes the sign bit. The resulting pair
    // id is negative and must still name the same station.
    const auto with_top = static_cast<std::int64_t>(static_cast<std::uint64_t>(packed) | kTopBits);
    EXPECT_EQ(CombatId::from_pair(2, with_top), CombatId::from_pair(2, packed));
    EXPECT_EQ(CombatId::from_pair(2, with_top), station(squad(11), 99));
}

TEST(PackedCombatId, ReadsTheDocumentedBitLayout) {
    // Station: kind 2, owner tag in bits 2-3, owner id in 4-21, seq in 22-53.
    const std::uint64_t value = 2 | (3ull << 2) | (9ull << 4) | (123ull << 22);
    // Each station field sits two bits higher than in BaseId, since the kind takes bits 0-1. This
    // value is 2 + 12 + 144 + (123 << 22).
    EXPECT_EQ(CombatId::from_packed(value), station(zone(9), 123));
    EXPECT_EQ(station(zone(9), 123).to_packed(), value);
    // The shift binds tighter than the |, so this is a full seq plus kind 2, with owner tag 0.
    EXPECT_EQ(CombatId::from_packed(0xFFFFFFFFull << 22 | 2), station(none(), 0xFFFFFFFFu));
    EXPECT_EQ(CombatId::from_packed(1 | (5ull << 2)), player_combatant(5));
    EXPECT_EQ(CombatId::from_packed(3 | (5ull << 2)), ai_combatant(5));
    // Kind 0 is the empty id, whatever the higher bits hold.
    EXPECT_EQ(CombatId::from_packed(5ull << 2), CombatId{});
    // The top two bits of a Player or Ai id do not survive packing.
    EXPECT_EQ(CombatId::from_packed(player_combatant((3ull << 62) | 5).to_packed()),
              player_combatant(5));
}

TEST(CombatIdRoundTrip, PackedAndPairFormsGiveTheIdBack) {
    // Edge values come first. Player and Ai ids stop at 2^62 - 1 and owner ids at 262143, the
    // largest that survive packing.
    std::vector<CombatId> ids = {
        CombatId{},
        player_combatant(0),
        player_combatant((1ull << 62) - 1),
        ai_combatant(1),
        ai_combatant((1ull << 62) - 1),
        station(none(), 0xFFFFFFFFu),
        station(player(262143), 0xFFFFFFFFu),
        station(squad(0), 0),
        station(zone(1), 1),
    };
    // A fixed seed repeats the same 200 ids on every run, 50 from each branch below.
    Wyrand rng(2024);
    for (int i = 0; i < 200; ++i) {
        const std::uint64_t bits = rng.next_u64();
        const auto seq = static_cast<std::uint32_t>(bits >> 32);
        switch (i % 4) {
            case 0:
                // Dropping two bits keeps the id within 62 bits.
                ids.push_back(player_combatant(bits >> 2));
                break;
            case 1:
                ids.push_back(ai_combatant(bits >> 2));
                break;
            case 2:
                // Shifting by 46 leaves an 18-bit owner id. The tag may be 0 here, which gives an
                // owner of None.
                ids.push_back(station(
                    IdOwner::from_tag(static_cast<std::uint8_t>(bits & 3), bits >> 46), seq));
                break;
            default:
                // 1 + bits % 3 stays within 1 to 3, so these stations always have a real owner.
                ids.push_back(station(
                    IdOwner::from_tag(static_cast<std::uint8_t>(1 + bits % 3), bits & 0x3FFFF),
                    seq));
        }
    }
    for (const CombatId& id : ids) {
        EXPECT_EQ(CombatId::from_packed(id.to_packed()), id) << "packed " << id.to_packed();
        EXPECT_EQ(CombatId::from_pair(id.pair_type(), id.pair_id()), id)
            << "pair id " << id.pair_id();
    }
}

}  // namespace
}  // namespace vx
