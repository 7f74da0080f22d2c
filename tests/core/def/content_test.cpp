/*
 * Pins the built-in definition tables at four levels of detail: the id list of each table, chosen
 * floats by bit pattern, sample records, and rules that span whole tables. Every test builds its
 * own registry through DefRegistry::builtin() and only reads from it, so the tests share no state
 * and need no order. A new row needs its id in the first test, and for a table with tiers also a
 * wider range in the last one. The loops of the last test then reach the row by themselves, and
 * only an exception to one of their rules has to be named there.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fmt/format.h>
#include <set>
#include <string>
#include <vector>

#include "core/def/registry.hpp"

namespace vx {
namespace {

// Copies an id range into owned strings, keeping order and duplicates, so that comparing two
// vectors catches a missing, an extra, a repeated and a moved id alike.
template <class Range>
std::vector<std::string> collect(const Range& ids) {
    // The braces hold two iterators rather than two strings, so this runs the vector's
    // iterator-pair constructor over the range. An empty range gives an empty vector.
    return {ids.begin(), ids.end()};
}

// Width 10 counts the 0x prefix, which leaves eight zero-padded digits: 1.5f becomes 0x3fc00000.
// Comparing this text shows both patterns in hex on a failure, and it tells -0.0 (0x80000000) from
// 0.0 (0x00000000), which == on floats treats as equal.
std::string bits_of(float value) { return fmt::format("{:#010x}", std::bit_cast<std::uint32_t>(value)); }

// The registry holds exactly the rows of every table, in row order (the
// registry keeps insertion order).
TEST(BuiltinContent, HoldsExactlyTheRowsOfEveryTable) {
    // The vectors below are compared position by position, so a new id goes where its row stands
    // in the table, not where sorting would put it: as text, capacitor10 would come before
    // capacitor2.
    const DefRegistry registry = DefRegistry::builtin();
    EXPECT_EQ(collect(registry.capacitor_ids()),
              (std::vector<std::string>{"capacitor1", "capacitor2", "capacitor3", "capacitor4", "capacitor5",
                                        "capacitor6", "capacitor7", "capacitor8", "capacitor9", "capacitor10"}));
    EXPECT_EQ(collect(registry.generator_ids()),
              (std::vector<std::string>{"generator1", "generator2", "generator3", "generator4", "generator5",
                                        "generator6", "generator7", "generator8", "generator9", "generator10",
                                        "generator11"}));
    // Gun order matters twice, because the last test expects a gun's tier to equal its position
    // here: laser is 0, ion_pulse 8 and vulcan_laser 11.
    EXPECT_EQ(collect(registry.gun_ids()),
              (std::vector<std::string>{"laser", "double_laser", "mass_driver", "neutron_blast", "ion_blast",
                                        "plasma_cannon", "phasor", "neutron_pulse", "ion_pulse", "plasma_pulse",
                                        "mauler", "vulcan_laser"}));
    // The emp and disrupter ids are repeated in the last test, in its set of missiles without a
    // damage effect. Another missile of that sort has to be added in both places.
    EXPECT_EQ(collect(registry.missile_ids()),
              (std::vector<std::string>{"torp1", "torp2", "torp3", "torp4", "stealth", "mirv1", "mirv2", "mirv3",
                                        "seek1", "seek2", "seek3", "seek_st", "emp1", "emp2", "emp3", "disrupter1",
                                        "disrupter2", "disrupter3"}));
    EXPECT_EQ(collect(registry.shield_ids()),
              (std::vector<std::string>{"shield1", "shield2", "shield3", "shield4", "shield5", "shield6", "shield7",
                                        "shield8", "shield9"}));
    // The last test names the capital ships, the carrier, the drone and the dev_ship again as
    // exceptions to its rules, so renaming one of them here means renaming it there.
    EXPECT_EQ(collect(registry.ship_ids()),
              (std::vector<std::string>{
                  "human_scout",      "human_frigate",    "human_freighter",   "human_hornet",
                  "tuskan_scout",     "tuskan_freighter", "tuskan_interceptor", "tuskan_avenger",
                  "feral_raider",     "feral_freighter",  "feral_marauder",    "feral_assaulter",
                  "alkari_runner",    "alkari_hauler",    "alkari_chaser",     "alkari_death_wing",
                  "large_freighter",  "super_freighter",  "armed_freighter",   "light_destroyer",
                  "missile_destroyer", "bird_of_prey",    "desolator",         "carrier",
                  "drone",            "dev_ship"}));
    // These ids are also what the ships' restricted_specials refer to. The last test looks every
    // such reference up, so dropping a special here requires removing it from the ships that
    // restrict it.
    EXPECT_EQ(collect(registry.special_ids()),
              (std::vector<std::string>{
                  "flare1",        "flare2",         "flare3",         "detector1",   "detector2",
                  "detector3",     "stealth1",       "stealth2",       "stealth3",    "cloak1",
                  "cloak2",        "cloak3",         "pulsar1",        "pulsar2",     "pulsar3",
                  "reshield1",     "reshield2",      "reshield3",      "restruct1",   "restruct2",
                  "restruct3",     "mine1",          "mine2",          "mine3",       "rapid_missile1",
                  "rapid_missile2", "rapid_missile3", "hardshield1",   "hardshield2", "hardshield3",
                  "jump_drive",    "drone1",         "drone2",         "drone3",      "drone_computer"}));
    // Stations are walked as records and their ids gathered by hand, then held to the same ordered
    // comparison as the other tables.
    std::vector<std::string> station_ids;
    for (const StationDef& def : registry.stations()) station_ids.push_back(def.id);
    EXPECT_EQ(station_ids,
              (std::vector<std::string>{"squad_base1", "squad_base2", "squad_base3", "starbase", "team_base"}));
    EXPECT_EQ(collect(registry.trade_good_ids()),
              (std::vector<std::string>{"food", "iron", "liquor", "machinery", "spare_parts", "tools", "wood"}));
}

// Floats checked by bit pattern: the turn rates are the floats nearest to
// d x pi / 180 (several of them differ from the same product computed in f32),
// the rest are decimals that no float holds exactly, plus the negative zero of
// a mount point.
TEST(BuiltinContent, AwkwardFloatsHaveTheirExactBits) {
    const DefRegistry r = DefRegistry::builtin();
    // One float under test. `what` names the row and field in a failure message, and `bits` is the
    // pattern the value must have.
    struct Case {
        const char* what;
        float value;
        std::uint32_t bits;
    };
    // Equal angles share a pattern: 105 degrees is 0x3fea927f for both human_hornet and dev_ship.
    // Doubling an angle moves only the exponent, as from 0x3f490fdb (45) to 0x3fc90fdb (90). The
    // drone has no angle in its label because its bits lie four steps above 0x401c61aa, the float
    // for 140 degrees. For the gun mount, at(1) is the middle one of three and throws if the list
    // gets too short, where [] would read past the end.
    const Case cases[] = {
        {"human_scout turn_rate (90 deg)", r.ship("human_scout").turn_rate, 0x3fc90fdb},
        {"human_freighter turn_rate (75 deg)", r.ship("human_freighter").turn_rate, 0x3fa78d36},
        {"human_hornet turn_rate (105 deg)", r.ship("human_hornet").turn_rate, 0x3fea927f},
        {"tuskan_scout turn_rate (85 deg)", r.ship("tuskan_scout").turn_rate, 0x3fbde44e},
        {"tuskan_freighter turn_rate (70 deg)", r.ship("tuskan_freighter").turn_rate, 0x3f9c61aa},
        {"feral_freighter turn_rate (65 deg)", r.ship("feral_freighter").turn_rate, 0x3f91361e},
        {"feral_assaulter turn_rate (60 deg)", r.ship("feral_assaulter").turn_rate, 0x3f860a92},
        {"alkari_runner turn_rate (80 deg)", r.ship("alkari_runner").turn_rate, 0x3fb2b8c2},
        {"alkari_hauler turn_rate (45 deg)", r.ship("alkari_hauler").turn_rate, 0x3f490fdb},
        {"large_freighter turn_rate (50 deg)", r.ship("large_freighter").turn_rate, 0x3f5f66f3},
        {"super_freighter turn_rate (40 deg)", r.ship("super_freighter").turn_rate, 0x3f32b8c2},
        {"carrier turn_rate (35 deg)", r.ship("carrier").turn_rate, 0x3f1c61aa},
        {"dev_ship turn_rate (105 deg)", r.ship("dev_ship").turn_rate, 0x3fea927f},
        {"drone turn_rate", r.ship("drone").turn_rate, 0x401c61ae},
        {"seek1 turn_rate (65 deg)", r.missile("seek1").turn_rate, 0x3f91361e},
        {"seek2 turn_rate (55 deg)", r.missile("seek2").turn_rate, 0x3f75be0b},
        {"seek3 turn_rate (35 deg)", r.missile("seek3").turn_rate, 0x3f1c61aa},
        {"seek_st turn_rate (45 deg)", r.missile("seek_st").turn_rate, 0x3f490fdb},
        {"emp2 turn_rate (60 deg)", r.missile("emp2").turn_rate, 0x3f860a92},
        {"emp3 turn_rate (53 deg)", r.missile("emp3").turn_rate, 0x3f6cce68},
        {"disrupter2 turn_rate (50 deg)", r.missile("disrupter2").turn_rate, 0x3f5f66f3},
        {"disrupter3 radius", r.missile("disrupter3").radius, 0x4099999a},
        {"torp1 radius", r.missile("torp1").radius, 0x4019999a},
        {"laser radius", r.gun("laser").radius, 0x4019999a},
        {"double_laser cooldown", r.gun("double_laser").cooldown, 0x3e99999a},
        {"neutron_pulse cooldown", r.gun("neutron_pulse").cooldown, 0x3f59999a},
        {"plasma_pulse cooldown", r.gun("plasma_pulse").cooldown, 0x3faccccd},
        {"vulcan_laser cooldown", r.gun("vulcan_laser").cooldown, 0x3d4ccccd},
        {"human_scout collider_radius", r.ship("human_scout").collider_radius, 0x4139999a},
        {"human_scout turn_slowdown", r.ship("human_scout").turn_slowdown, 0x3ecccccd},
        {"drone turn_slowdown", r.ship("drone").turn_slowdown, 0x3dcccccd},
        {"super_freighter turn_slowdown", r.ship("super_freighter").turn_slowdown, 0x3f333333},
        {"alkari_runner collider_radius", r.ship("alkari_runner").collider_radius, 0x4119999a},
        {"light_destroyer collider_radius", r.ship("light_destroyer").collider_radius, 0x41a66666},
        {"desolator collider_radius", r.ship("desolator").collider_radius, 0x41c9999a},
        {"alkari_chaser middle gun mount x", r.ship("alkari_chaser").gun_mounts.at(1).x, 0x80000000},
        {"alkari_chaser middle gun mount y", r.ship("alkari_chaser").gun_mounts.at(1).y, 0xc1900000},
        {"flare1 chance", r.special("flare1").chance, 0x3dcccccd},
        {"flare3 chance", r.special("flare3").chance, 0x3e99999a},
        {"cloak1 chance", r.special("cloak1").chance, 0x3f333333},
        {"stealth3 chance", r.special("stealth3").chance, 0x3f666666},
        {"flare2 period", r.special("flare2").period, 0x3fc00000},
        {"cloak2 lifetime", r.special("cloak2").lifetime, 0x40f00000},
        {"mine2 cooldown", r.special("mine2").cooldown, 0x40b00000},
    };
    // The expected bits are turned into a float and back so that both sides go through the same
    // formatter. EXPECT lets the loop carry on after a mismatch, so one run reports every wrong
    // value.
    for (const Case& c : cases) EXPECT_EQ(bits_of(c.value), bits_of(std::bit_cast<float>(c.bits))) << c.what;

    // Payload values inside the effects.
    const auto* rapid = std::get_if<WeaponEffect::RapidMissile>(&r.special("rapid_missile1").effect.value);
    // get_if gives null when the effect holds another alternative. ASSERT leaves the test at that
    // point, before the pointer is dereferenced.
    ASSERT_NE(rapid, nullptr);
    // 0x3f8ccccd is the float nearest to 1.1.
    EXPECT_EQ(bits_of(rapid->reload_factor), "0x3f8ccccd");
    const auto* disrupter = std::get_if<WeaponEffect::Disrupter>(&r.missile("disrupter3").effect.value);
    ASSERT_NE(disrupter, nullptr);
    // 0x40b00000 is exactly 5.5, that is 1.375 times 4.
    EXPECT_EQ(bits_of(disrupter->value), "0x40b00000");
}

// One complete row of every table, transcribed independently of the tables.
TEST(BuiltinContent, SampleRowsAreCompleteRecords) {
    // The designated initializers below must keep the order in which each struct declares its
    // fields, or they do not compile. A field left out takes its default.
    const DefRegistry r = DefRegistry::builtin();
    // Tiers count from 0 while the ids count from 1, so capacitor10 has tier 9. The generator and
    // shield rows below follow the same pattern: generator11 has tier 10 and shield5 has tier 4.
    EXPECT_EQ(r.capacitor("capacitor10"),
              (CapacitorDef{.id = "capacitor10", .name = "Capacitor X", .cost = 1435000, .capacity = 2150.0f, .tier = 9}));
    EXPECT_EQ(r.generator("generator11"),
              (GeneratorDef{.id = "generator11", .name = "Generator XI", .cost = 1250000, .rate = 1155.0f, .tier = 10}));
    EXPECT_EQ(r.shield("shield5"), (ShieldDef{.id = "shield5",
                                              .name = "Shield V",
                                              .cost = 140995,
                                              .capacity = 6700.0f,
                                              .regen_rate = 195.0f,
                                              .regen_energy = 50.0f,
                                              .upkeep = 200.0f,
                                              .tier = 4}));
    // The number in a gun's tier comes from its place in the table, not from its name: ion_pulse
    // is the ninth gun, hence tier 8.
    EXPECT_EQ(r.gun("ion_pulse"), (GunDef{.id = "ion_pulse",
                                          .name = "Ion Pulse",
                                          .cost = 610000,
                                          .effect = {WeaponEffect::Damage{2500.0f, 2550.0f, 1450.0f, 0.0f}},
                                          .energy_cost = 224.0f,
                                          .lifetime = 4.5f,
                                          .cooldown = 1.1f,
                                          .speed = 80.0f,
                                          .radius = 4.0f,
                                          .tier = 8}));
    // The turn rate is 53 degrees in radians, 53 x pi / 180 = 0.9250245, the same value that the
    // bit test expects as 0x3f6cce68. Being above zero, it goes with homing = 1, as the last test
    // demands of every missile.
    EXPECT_EQ(r.missile("emp3"), (MissileDef{.id = "emp3",
                                             .name = "EMP III",
                                             .cost = 8000,
                                             .effect = {WeaponEffect::Emp{10.0f}},
                                             .speed = 50.0f,
                                             .turn_rate = 0.9250245f,
                                             .lifetime = 10.0f,
                                             .cooldown = 9.0f,
                                             .radius = 3.2f,
                                             .homing = 1}));
    // The mount lists and slot counts have to agree: three gun mounts for gun_slots 3, one turret
    // mount for turret_slots 1, two missile mounts for missile_banks 2. The turn rate 1.3089969 is
    // 75 degrees. The -0.0f mirrors the table's negative zero, but == would accept 0.0f as well,
    // so its sign is settled only by the bit test above.
    EXPECT_EQ(r.ship("alkari_chaser"),
              (ShipDef{.id = "alkari_chaser",
                       .name = "Alkari Chaser",
                       .restricted_specials = {"drone_computer", "cloak1", "cloak2", "cloak3", "hardshield1",
                                               "hardshield2", "hardshield3", "jump_drive", "drone1", "drone2",
                                               "drone3"},
                       .gun_mounts = {{-6.0f, -18.0f}, {-0.0f, -18.0f}, {6.0f, -18.0f}},
                       .turret_mounts = {{-7.0f, 0.0f}},
                       .missile_mounts = {{-3.0f, -18.0f}, {3.0f, -18.0f}},
                       .cost = 2795000,
                       .acceleration = 80.0f,
                       .afterburner_speed = 110.0f,
                       .turn_slowdown = 0.3f,
                       .max_velocity = 100.0f,
                       .turn_rate = 1.3089969f,
                       .max_structure = 7000.0f,
                       .collider_radius = 11.6f,
                       .cargo_slots = 70,
                       .capital = 0,
                       .carrier = 0,
                       .purchasable = 1,
                       .special_slots = 3,
                       .max_capacitor_tier = 6,
                       .max_generator_tier = 6,
                       .max_shield_tier = 5,
                       .max_gun_tier = 6,
                       .missile_capacity = 8,
                       .gun_slots = 3,
                       .missile_banks = 2,
                       .turret_slots = 1}));
    // The reload factor 1.25 can be written exactly in a float, unlike the 1.1 of rapid_missile1,
    // which the bit test covers.
    EXPECT_EQ(r.special("rapid_missile2"), (SpecialDef{.id = "rapid_missile2",
                                                       .name = "Rapid Missile II",
                                                       .energy_scaled = 0,
                                                       .energy_cost = 280.0f,
                                                       .cost = 20000000,
                                                       .effect = {WeaponEffect::RapidMissile{1.25f, 0.0f}},
                                                       .chance = 1.0f,
                                                       .radius = 0.0f,
                                                       .max_radius = 0.0f,
                                                       .lifetime = 0.0f,
                                                       .cooldown = 5.0f,
                                                       .period = 1.0f,
                                                       .purchasable = 1,
                                                       .kind = SpecialKind::RapidMissile,
                                                       .count = 0}));
    // From here three rows are checked by effect alone. The mine carries its damage in the fourth
    // component with the first three at zero, while Recharge and HardShield are alternatives that
    // none of the full records above holds.
    EXPECT_EQ(r.special("mine3").effect, (WeaponEffect{WeaponEffect::Damage{0.0f, 0.0f, 0.0f, 25000.0f}}));
    EXPECT_EQ(r.special("restruct2").effect, (WeaponEffect{WeaponEffect::Recharge{0.0f, 12.0f}}));
    EXPECT_EQ(r.special("hardshield2").effect, (WeaponEffect{WeaponEffect::HardShield{2.5f}}));
    // The fourth extra byte, 5, equals the number of turret mounts listed here, a link that the
    // last test checks for every station. The other extra bytes are pinned only by this record.
    EXPECT_EQ(r.station("squad_base3"),
              (StationDef{.id = "squad_base3",
                          .name = "Squad Base Level 3",
                          .shield_id = "shield0",
                          .missile_ids = {"seek1", "seek2", "seek3"},
                          .turret_mounts = {{0.0f, -62.0f}, {-60.0f, -21.0f}, {59.0f, -21.0f}, {-39.0f, 50.0f},
                                            {40.0f, 50.0f}},
                          .cost = 0,
                          .shield_factor = 5.0f,
                          .shield_regen_factor = 3.0f,
                          .extra_factor_a = 3.0f,
                          .max_structure = 900000.0f,
                          .extra_factor_b = 3.0f,
                          .reward = 90000,
                          .radius = 78.0f,
                          .extra_bytes = {0, 7, 9, 5, 90}}));
    EXPECT_EQ(r.trade_good("spare_parts"), (TradeGoodDef{.id = "spare_parts", .name = "Spare Parts", .base_cost = 1000}));
}

// Properties that hold across whole tables: a mistyped cell in any row breaks
// one of them.
TEST(BuiltinContent, TablesAreConsistentAcrossRows) {
    const DefRegistry r = DefRegistry::builtin();
    // Collects the tiers of a table in row order. The generic parameter lets one lambda serve four
    // record types, and int gives the result the same type as zero_to, so the two can be compared
    // directly.
    auto tiers = [](const auto& table) {
        std::vector<int> out;
        for (const auto& def : table) out.push_back(def.tier);
        return out;
    };
    // Builds the expected tiers, with `last` included: zero_to(9) gives the ten values 0 to 9.
    auto zero_to = [](int last) {
        std::vector<int> out;
        for (int tier = 0; tier <= last; ++tier) out.push_back(tier);
        return out;
    };
    // Equality here means that each row's tier is its index, with no gap, repeat or swap. The
    // argument is the row count minus one: 10 capacitors, 11 generators, 9 shields and 12 guns.
    EXPECT_EQ(tiers(r.capacitors()), zero_to(9));
    EXPECT_EQ(tiers(r.generators()), zero_to(10));
    EXPECT_EQ(tiers(r.shields()), zero_to(8));
    EXPECT_EQ(tiers(r.guns()), zero_to(11));

    // Tag 1 is the Damage alternative, so this requires every gun to deal plain damage.
    for (const GunDef& gun : r.guns()) EXPECT_EQ(gun.effect.tag(), 1u) << gun.id;
    const std::set<std::string> non_damage{"emp1", "emp2", "emp3", "disrupter1", "disrupter2", "disrupter3"};
    for (const MissileDef& missile : r.missiles()) {
        // Comparing two conditions checks both directions at once: a homing missile must be able
        // to turn, and one that does not home must not have a positive turn rate.
        EXPECT_EQ(missile.homing == 1, missile.turn_rate > 0.0f) << missile.id;
        // Also two-way: a missile in the set must not have the Damage tag, and a missile outside
        // it must have it. A new emp or disrupter row fails here until the set names it.
        EXPECT_EQ(missile.effect.tag() == 1u, !non_damage.contains(missile.id)) << missile.id;
        // This runs for the emp and disrupter rows too, so damage_block() has to give zeros in
        // these three parts for an effect that is not Damage. A missile's damage sits in the part
        // left out of the sum.
        const DamageBlock block = missile.effect.damage_block();
        EXPECT_EQ(block.shield_damage + block.breach_damage + block.hull_damage, 0.0f) << missile.id;
    }

    const std::set<std::string> capitals{"large_freighter", "super_freighter", "armed_freighter", "light_destroyer",
                                         "missile_destroyer", "bird_of_prey", "desolator", "carrier"};
    // Each flag is compared with membership in a named group, so a flag set on the wrong ship
    // fails just as a missing one does. The ship id is streamed so that a failure names its row.
    for (const ShipDef& ship : r.ships()) {
        EXPECT_EQ(ship.capital == 1, capitals.contains(ship.id)) << ship.id;
        EXPECT_EQ(ship.carrier == 1, ship.id == "carrier") << ship.id;
        EXPECT_EQ(ship.purchasable == 1, ship.id != "drone") << ship.id;
        // The dev_ship alone has a fourth special slot.
        EXPECT_EQ(ship.special_slots, ship.id == "dev_ship" ? 4 : 3) << ship.id;
        // A slot without a mount would have no position on the hull, and a mount without a slot
        // would go unused, so the counts must match exactly.
        EXPECT_EQ(ship.gun_mounts.size(), ship.gun_slots) << ship.id;
        EXPECT_EQ(ship.turret_mounts.size(), ship.turret_slots) << ship.id;
        // The freighter's one bank has a second launch point that stays unused.
        EXPECT_EQ(ship.missile_mounts.size(), ship.missile_banks + (ship.id == "human_freighter" ? 1u : 0u))
            << ship.id;
        // The restrictions are plain id strings, so a misspelt one would compile and match no
        // special. Looking each one up brings that to light.
        for (const std::string& special : ship.restricted_specials) {
            EXPECT_NE(r.find_special(special), nullptr) << ship.id << " restricts " << special;
        }
    }
    // The table has 35 specials, so 31 distinct restrictions leave the drone four it may carry.
    EXPECT_EQ(r.ship("drone").restricted_specials.size(), 31u);
    EXPECT_TRUE(r.ship("dev_ship").restricted_specials.empty());
    // Pins both launch points of the ship excepted above. Two mounts with the allowance of one
    // mean that missile_banks is 1.
    EXPECT_EQ(r.ship("human_freighter").missile_mounts,
              (std::vector<MountPoint>{{-4.0f, -16.0f}, {3.0f, -16.0f}}));

    // A price of zero does not make a special unpurchasable: drone_computer costs 0 and still
    // passes this loop.
    for (const SpecialDef& special : r.specials()) EXPECT_EQ(special.purchasable, 1) << special.id;
    EXPECT_EQ(r.special("drone_computer").cost, 0);
    EXPECT_EQ(r.special("pulsar1").count, 5);
    EXPECT_EQ(r.special("drone3").count, 5);
    EXPECT_EQ(r.special("flare1").count, 0);

    for (const StationDef& station : r.stations()) {
        // Index 3 holds the number of turret mounts, so adding or removing a mount means changing
        // this byte in the same row. For squad_base3 both are 5.
        EXPECT_EQ(station.extra_bytes[3], station.turret_mounts.size()) << station.id;
        // Like the restricted specials, the racked missiles are id strings and must each resolve
        // to a row of the missile table.
        for (const std::string& missile : station.missile_ids) {
            EXPECT_NE(r.find_missile(missile), nullptr) << station.id << " racks " << missile;
        }
    }
    EXPECT_EQ(r.station("starbase").reward, 20000u);
    EXPECT_EQ(r.station("team_base").radius, 50.0f);
}

}  // namespace
}  // namespace vx
