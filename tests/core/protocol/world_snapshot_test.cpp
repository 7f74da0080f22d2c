/*
 * Checks the binary form of a WorldState in both directions: byte strings go through
 * WorldSnapshot::deserialize, worlds through WorldSnapshot::serialize, and the results are
 * compared as values, bytes or error kinds. Some tests build their input by hand from an all-zero
 * ship or projectile, so one altered byte at a known offset isolates one rule of the format.
 * Others use the busy zone fixture or a field-by-field transcript made with WireWriter. The
 * hand-made bytes depend on the order of the top-level parts: players, ships, projectiles,
 * stations, histories, wrecks, next wreck id, tick count, time, keyed values.
 */
#include "core/protocol/world_snapshot.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/def/registry.hpp"
#include "core/protocol/wire_writer.hpp"
#include "tests/core/state/busy_zone_fixture.hpp"
#include "wire_test_support.hpp"

namespace vx {
namespace {

using test::concat;
using test::hex;
using test::to_hex;
using Kind = WireError::Kind;

WireResult<WorldState> decode(const std::vector<std::uint8_t>& bytes) {
    return WorldSnapshot::deserialize(bytes);
}

// For input that must fail. If it decodes after all, the EXPECT prints the bytes, and
// NeverSupported stands in for the error that does not exist; no test here expects that kind, so
// the caller's comparison fails as well.
Kind error_of(const std::vector<std::uint8_t>& bytes) {
    auto result = decode(bytes);
    EXPECT_FALSE(result.ok()) << to_hex(bytes);
    return result.ok() ? Kind::NeverSupported : result.error().kind();
}

// Byte offsets inside the all-zero ship below.
constexpr std::size_t kKindAt = 1;
// Id, kind, team and five empty strings take bytes 0 to 7, seven floats bytes 8 to 35, and the
// gun, turret and rack counts bytes 36 to 38, which puts the special count at 39. The offsets hold
// only while the ids, strings, lists and options before them take one byte.
constexpr std::size_t kSpecialsAt = 39;
constexpr std::size_t kDronesOutAt = 45;
constexpr std::size_t kLifeAt = 100;
constexpr std::size_t kControllerAt = 135;
constexpr std::size_t kCreditToAt = 136;
constexpr std::size_t kDroneModeAt = 138;

// Ship id 1, kind Ai, controller Ai, everything else zero, empty or absent.
std::vector<std::uint8_t> zero_ship() {
    // Byte 1 is the kind index, 2 for Ai. Growing to 135 bytes makes the next push land on
    // kControllerAt, where index 1 means Ai; the last resize adds the remaining 31 zeros.
    std::vector<std::uint8_t> ship = hex("01 02");
    ship.resize(2 + 133, 0);
    ship.push_back(0x01);
    ship.resize(167, 0);
    return ship;
}

// A snapshot holding only these ships.
std::vector<std::uint8_t> with_ships(const std::vector<std::uint8_t>& ship_bytes,
                                     std::uint8_t count = 1) {
    // The leading zero is the player count. The eight closing zeros are the counts of projectiles,
    // stations, histories and wrecks, the next wreck id, the tick count, the time and the count of
    // keyed values. The count passed in must match the ships in the bytes and stay below 128 to
    // fit one byte.
    return concat(concat(hex("00"), concat({count}, ship_bytes)), std::vector<std::uint8_t>(8, 0));
}

// A snapshot holding only this projectile: owner-less id, empty def_id,
// owner None, team 0, every float 0, then the behaviour bytes.
std::vector<std::uint8_t> with_projectile(std::string_view behavior) {
    std::vector<std::uint8_t> projectile = hex("00 00 00 00 00");
    // Eleven floats of four bytes make 44: seven from x to radius, then four of damage. The
    // behaviour index comes directly after them.
    projectile.resize(projectile.size() + 44, 0);
    return concat(concat(hex("00 00 01"), concat(projectile, hex(behavior))),
                  std::vector<std::uint8_t>(7, 0));
}

TEST(WorldSnapshot, TenZeroBytesAreAnEmptyZone) {
    auto world = decode(std::vector<std::uint8_t>(10, 0));
    ASSERT_TRUE(world.ok());
    EXPECT_TRUE(world->players.empty());
    EXPECT_TRUE(world->ships.empty());
    EXPECT_TRUE(world->projectiles.empty());
    EXPECT_TRUE(world->stations.empty());
    EXPECT_TRUE(world->position_buffers.empty());
    EXPECT_TRUE(world->debris.empty());
    EXPECT_EQ(world->next_debris_id, 0u);
    EXPECT_EQ(world->tick_count, 0u);
    EXPECT_EQ(world->time_ms, 0u);
    EXPECT_TRUE(world->keyed_values.empty());
    // Ten parts give ten bytes, so an empty world also shows that the snapshot has no header,
    // length or padding around its parts.
    EXPECT_EQ(to_hex(WorldSnapshot::serialize(WorldState{})), "00 00 00 00 00 00 00 00 00 00");
}

TEST(WorldSnapshot, SingleWreck) {
    // After five empty lists comes one wreck: id 5, the number 2, a string of length 1 (78 is x),
    // the little-endian floats 1, 2 and 0, and E8 07, which is 0x68 + 7 * 128 = 1000. The last
    // line is next id 6, tick 0, time 1000 and no keyed values.
    const auto bytes =
        hex("00 00 00 00 00 "
            "01 05 02 01 78 00 00 80 3F 00 00 00 40 00 00 00 00 E8 07 "
            "06 00 E8 07 00");
    auto world = decode(bytes);
    ASSERT_TRUE(world.ok());
    ASSERT_EQ(world->debris.size(), 1u);
    EXPECT_EQ(world->debris[0], (DebrisRecord{5, 2, "x", 1.0f, 2.0f, 0.0f, 1000}));
    EXPECT_EQ(world->next_debris_id, 6u);
    EXPECT_EQ(world->tick_count, 0u);
    EXPECT_EQ(world->time_ms, 1000u);
    EXPECT_EQ(WorldSnapshot::serialize(*world), bytes);
}

TEST(WorldSnapshot, AllZeroShipIs167Bytes) {
    const auto bytes = with_ships(zero_ship());
    auto world = decode(bytes);
    ASSERT_TRUE(world.ok());
    ASSERT_EQ(world->ships.size(), 1u);

    Ship expected;
    expected.id = 1;
    expected.kind = ShipKind::Ai;
    expected.controller.value = ShipController::Ai{};
    EXPECT_EQ(world->ships[0], expected);
    EXPECT_EQ(world->ships[0].drone_slots, 0);  // zero on the wire, not the constructor's 1

    // Encoding starts from the ship set up by hand, not from the decoded one, so the encoder is
    // checked without leaning on the decoder.
    WorldState encoded;
    encoded.ships.push_back(expected);
    EXPECT_EQ(to_hex(WorldSnapshot::serialize(encoded)), to_hex(bytes));
}

TEST(WorldSnapshot, EveryCutShortSnapshotFailsWithUnexpectedEnd) {
    const DefRegistry registry = DefRegistry::builtin();
    for (const auto& full :
         {with_ships(zero_ship()), WorldSnapshot::serialize(test::busy_zone(registry))}) {
        ASSERT_TRUE(decode(full).ok());
        // Size 0 is tried, the full size is not. A prefix has the same bytes as the valid whole,
        // so the decoder meets no bad value before it runs out, and one error kind fits every
        // length. It also shows that the very last byte is needed.
        for (std::size_t size = 0; size < full.size(); ++size) {
            const std::vector<std::uint8_t> cut(full.begin(),
                                                full.begin() + static_cast<std::ptrdiff_t>(size));
            ASSERT_EQ(error_of(cut), Kind::UnexpectedEnd)
                << "cut to " << size << " of " << full.size() << " bytes";
        }
    }
}

TEST(WorldSnapshot, BadFlagAndEnumBytesFailTheWholeSnapshot) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t byte;
        Kind expected;
    };
    // Each byte is one past the highest valid value. Enum and variant indexes report DecodeOther,
    // a flag BadBool and a presence byte BadOption, so the kind tells which sort of field was
    // refused.
    const Case cases[] = {
        {"ship kind 3", kKindAt, 3, Kind::DecodeOther},
        {"controller 3", kControllerAt, 3, Kind::DecodeOther},
        {"life state 4", kLifeAt, 4, Kind::DecodeOther},
        {"drone mode 3", kDroneModeAt, 3, Kind::DecodeOther},
        {"drones_out 2", kDronesOutAt, 2, Kind::BadBool},
        {"credit_to presence 2", kCreditToAt, 2, Kind::BadOption},
    };
    for (const Case& c : cases) {
        // A fresh ship per case keeps the bytes before the changed one valid, so the error must
        // come from that byte.
        auto ship = zero_ship();
        ship[c.at] = c.byte;
        EXPECT_EQ(error_of(with_ships(ship)), c.expected) << c.what;
    }

    // The highest valid index of each still decodes: life states 1 and 2
    // have no name but count as not destroyed.
    for (const std::uint8_t life : {1, 2, 3}) {
        auto ship = zero_ship();
        ship[kLifeAt] = life;
        auto world = decode(with_ships(ship));
        ASSERT_TRUE(world.ok()) << int{life};
        EXPECT_EQ(world->ships[0].is_destroyed(), life == 3);
    }
    auto drone = zero_ship();
    drone[kControllerAt] = 2;  // Drone, whose owner id follows
    // The owner id has to be inserted, not written over the next byte: 0x2A goes to offset 136 and
    // credit_to moves to 137. Otherwise the credit_to zero would be read as the owner and
    // everything after it would be one byte early. 42 is below 128 and so takes one byte.
    drone.insert(drone.begin() + kControllerAt + 1, 0x2A);
    auto world = decode(with_ships(drone));
    ASSERT_TRUE(world.ok());
    EXPECT_EQ(world->ships[0].controller.drone_owner(), std::optional<std::uint64_t>(42));
}

TEST(WorldSnapshot, SpecialKindAndBehaviourIndexesAreChecked) {
    // One special slot: empty id, the kind byte, counts 0, timers 0.
    auto special_ship = [](std::uint8_t kind) {
        auto ship = zero_ship();
        ship[kSpecialsAt] = 1;
        const auto slot = concat(hex("00"), concat({kind}, hex("00 00 00 00 00 00 00 00 00 00")));
        // The slot goes right behind its count, at offset 40, and moves the rest of the ship back
        // by twelve bytes. Its ten closing zeros are two one-byte counts and two four-byte floats.
        ship.insert(ship.begin() + kSpecialsAt + 1, slot.begin(), slot.end());
        return with_ships(ship);
    };
    // 12 is the last valid special kind, so 12 and 13 probe both sides of the limit.
    auto world = decode(special_ship(12));
    ASSERT_TRUE(world.ok());
    EXPECT_EQ(world->ships[0].specials.at(0).kind, SpecialKind::DroneComputer);
    EXPECT_EQ(error_of(special_ship(13)), Kind::DecodeOther);

    EXPECT_EQ(error_of(with_projectile("05")), Kind::DecodeOther);
    // Index 4 is the pulse: the floats 1, 2 and 3, a hit count of 1, then a combat id of kind 3
    // (Ai) with id 7. The rejected variant below changes only that 03 to 04, so the index check
    // must also reach a variant inside a list inside another variant.
    auto pulse = decode(with_projectile("04 00 00 80 3F 00 00 00 40 00 00 40 40 01 03 07"));
    ASSERT_TRUE(pulse.ok());
    EXPECT_EQ(pulse->projectiles.at(0).behavior.value,
              (ProjectileBehavior{
                  ProjectileBehavior::Pulse{1.0f, 2.0f, 3.0f, {CombatId{CombatId::Ai{7}}}}}
                   .value));
    EXPECT_EQ(error_of(with_projectile("04 00 00 80 3F 00 00 00 40 00 00 40 40 01 04 07")),
              Kind::DecodeOther)
        << "a combat id of kind 4 inside the pulse's hit list";
    EXPECT_EQ(error_of(with_projectile("02 02 00 00 00 00")), Kind::BadBool) << "mine deploying 2";
}

TEST(WorldSnapshot, RepeatedMapKeysKeepTheLaterValue) {
    // Two player entries under key 7, named "a" and then "b".
    auto entry = [](char name) {
        // The map key 7, the entry's own id 7 and a name length of 1. The fifteen zeros behind the
        // name are team, score, bounty, kills, deaths, funds, ship count, selected ship, string
        // list count, five absent texts and the extra id.
        auto bytes = hex("07 07 01");
        bytes.push_back(static_cast<std::uint8_t>(name));
        return concat(bytes, std::vector<std::uint8_t>(15, 0));
    };
    // The leading 02 counts entries on the wire, not distinct keys, so the decoded map can be
    // smaller than the count said. Such input does not come back byte for byte when encoded again.
    const auto bytes =
        concat(concat(hex("02"), concat(entry('a'), entry('b'))), std::vector<std::uint8_t>(9, 0));
    auto world = decode(bytes);
    ASSERT_TRUE(world.ok());
    ASSERT_EQ(world->players.size(), 1u);
    EXPECT_EQ(world->players.at(7).name, "b");
}

TEST(WorldSnapshot, PositionBufferSampleTimeComesLast) {
    // One sample with the floats 1, 2, 0 and 0 and the time 1000, followed by the buffer's own
    // head 0 and count 1.
    const auto buffer = hex("01 00 00 80 3F 00 00 00 40 00 00 00 00 00 00 00 00 E8 07 00 01");
    const auto bytes =
        concat(concat(hex("00 00 00 00 01 09"), buffer), std::vector<std::uint8_t>(5, 0));
    auto world = decode(bytes);
    ASSERT_TRUE(world.ok());
    const PositionBuffer& decoded = world->position_buffers.at(9);
    ASSERT_EQ(decoded.samples.size(), 1u);
    EXPECT_EQ(decoded.samples[0], (PositionSample{1.0f, 2.0f, 0.0f, 0.0f, 1000}));
    EXPECT_EQ(decoded.head, 0u);
    EXPECT_EQ(decoded.count, 1u);
    // A lookup by the exact sample time checks that the decoded head and count work together with
    // the samples, not just that they hold the right numbers.
    EXPECT_EQ(decoded.sample_at(1000), decoded.samples[0]);
    EXPECT_EQ(WorldSnapshot::serialize(*world), bytes);
}

TEST(WorldSnapshot, DecodedHistoriesHoldOnlyWhatTheInputHolds) {
    // 2000 empty histories, four bytes each: a full history reserved for
    // each would be some 3 MB from 8 kB of input.
    WireWriter writer;
    // Players, ships, projectiles and stations are empty. The history ids below must differ, since
    // a repeated key would replace an entry and leave fewer than the 2000 asserted.
    writer.write_count(0);
    writer.write_count(0);
    writer.write_count(0);
    writer.write_count(0);
    writer.write_count(2000);
    for (std::uint64_t id = 0; id < 2000; ++id) {
        writer.write_u64(id);
        writer.write_count(0);
        writer.write_u64(0);
        writer.write_u64(0);
    }
    for (int i = 0; i < 5; ++i) writer.write_u8(0);
    auto world = decode(writer.bytes());
    ASSERT_TRUE(world.ok());
    ASSERT_EQ(world->position_buffers.size(), 2000u);
    // Capacity is the telling figure here: the size would be 0 whether or not memory had been
    // reserved.
    for (const auto& [id, buffer] : world->position_buffers)
        ASSERT_EQ(buffer.samples.capacity(), 0u) << id;

    // Such a buffer still fills and rotates as a new one does.
    PositionBuffer& history = world->position_buffers.at(5);
    // A history keeps 64 samples, so 70 pushes replace the six oldest. The last one, t = 69, lands
    // in slot 69 - 64 = 5, and head names the slot of the newest sample.
    for (std::uint64_t t = 0; t < 70; ++t) history.push(PositionSample{0.0f, 0.0f, 0.0f, 0.0f, t});
    EXPECT_EQ(history.count, 64u);
    EXPECT_EQ(history.samples.size(), 64u);
    EXPECT_EQ(history.head, 5u);
}

TEST(WorldSnapshot, TrailingBytesAreIgnored) {
    const auto bytes = with_ships(zero_ship());
    auto plain = decode(bytes);
    // Decoding ends with the keyed values. The final 80 is a varint that stops halfway, so it
    // could not pass as one more complete number.
    auto padded = decode(concat(bytes, hex("FF 02 80")));
    ASSERT_TRUE(plain.ok());
    ASSERT_TRUE(padded.ok());
    EXPECT_EQ(*plain, *padded);
}

TEST(WorldSnapshot, HugeCountsFailAtTheEndOfTheInput) {
    // Eight FF bytes and 7F are nine groups of seven set bits, a count of 2^63 - 1. To report
    // UnexpectedEnd the decoder has to fail on the first missing element; sizing memory by such a
    // count beforehand would fail in another way.
    EXPECT_EQ(error_of(hex("00 FF FF FF FF FF FF FF FF 7F")), Kind::UnexpectedEnd) << "ships";
    EXPECT_EQ(error_of(hex("FF FF FF FF FF FF FF FF 7F 01")), Kind::UnexpectedEnd) << "players";
    EXPECT_EQ(error_of(hex("00 00 00 00 FF FF FF FF FF FF FF FF 7F 01")), Kind::UnexpectedEnd)
        << "histories";
    // Nine FF bytes fill bits 0 to 62 and leave only bit 63 for the tenth. Its 02 would set bit
    // 64, so the number itself is refused, not the missing ships.
    EXPECT_EQ(error_of(hex("00 FF FF FF FF FF FF FF FF FF 02")), Kind::BadVarint);
}

TEST(WorldSnapshot, FloatsTravelBitForBit) {
    // These values are easily altered by ordinary float handling: a quiet and a signalling NaN
    // with payload bits, the smallest denormal, which flushing would turn into zero, and negative
    // zero.
    const float values[] = {std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7FC00001u),
                            std::bit_cast<float>(0xFF800123u),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            -0.0f};
    for (const float value : values) {
        WorldState world;
        DebrisRecord wreck;
        wreck.x = value;
        world.debris.push_back(wreck);
        auto decoded = decode(WorldSnapshot::serialize(world));
        ASSERT_TRUE(decoded.ok());
        // Bits are compared because a NaN is unequal to itself and -0.0f equals 0.0f: a float
        // comparison would fail on the first and overlook a lost sign on the second.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(decoded->debris.at(0).x),
                  std::bit_cast<std::uint32_t>(value));
    }
}

TEST(WorldSnapshot, BusyZoneRoundTrips) {
    const DefRegistry registry = DefRegistry::builtin();
    const WorldState zone = test::busy_zone(registry);
    const auto bytes = WorldSnapshot::serialize(zone);
    auto decoded = decode(bytes);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, zone) << WorldSnapshot::to_text(*decoded);

    WireWriter writer;
    writer.write_u8(0xAB);
    // The snapshot is appended behind what the writer already holds, so the earlier byte adds
    // exactly one to the size.
    WorldSnapshot::serialize_into(writer, zone);
    EXPECT_EQ(writer.size(), bytes.size() + 1);
}

// The expected bytes below are written field by field in wire order with
// the writer's primitives, independently of the records' field lists, and
// every field carries a value of its own, so that two fields swapped in a
// list change the bytes.
TEST(WorldSnapshot, FieldsTravelInDeclarationOrder) {
    Ship ship;
    ship.id = 1;
    ship.kind = ShipKind::Remote;
    ship.name = "n";
    ship.team = 2;
    ship.ship_def_id = "s";
    ship.shield_id = "h";
    ship.capacitor_id = "c";
    ship.generator_id = "g";
    // The first draw gives 2 and the 78th gives 79, whole numbers that a float holds exactly.
    // Floats must be drawn here in wire order, because the expected bytes repeat the same
    // sequence; a new float field needs a draw at the same place in both halves.
    float f = 1.0f;
    auto next = [&f] { return f += 1.0f; };
    ship.x = next();
    ship.y = next();
    ship.angle = next();
    ship.speed = next();
    ship.shield = next();
    ship.structure = next();
    ship.energy = next();
    // Draws inside braces run left to right by the language rules, so this gun gets 9, 10, 11 and
    // 12. As arguments in parentheses their order would not be fixed.
    ship.guns = {GunMount{"gg", next(), next(), next(), next()}};
    ship.turrets = {GunMount{"tt", next(), next(), next(), next()}};
    ship.racks = {MissileRack{"mm", 3, next(), next()}};
    ship.specials = {SpecialSlot{"sp", SpecialKind::Cloak, 4, 5, next(), next()}};
    ship.active_special = "sp";
    // A flag has only two values, so these five alternate; swapping two neighbours then still
    // changes the bytes.
    ship.stealth_active = true;
    ship.cloak_active = false;
    ship.detector_active = true;
    ship.rapid_missile_active = false;
    ship.drones_out = true;
    ship.timed_check_timer = next();
    ship.timed_remaining = next();
    ship.timed_period = next();
    ship.detector_check_timer = next();
    ship.detector_period = next();
    ship.rapid_check_timer = next();
    ship.rapid_period = next();
    ship.hardshield_timer = next();
    ship.timed_slot = 6;
    ship.detector_slot = std::nullopt;
    ship.rapid_slot = 7;
    ship.lock = 8;
    ship.stun_timer = next();
    ship.disable_timer = next();
    ship.invuln_timer = next();
    ship.missile_latch = true;
    ship.next_rack = 9;
    ship.combat_timer = next();
    ship.ai.life = LifeState::Destroyed;
    ship.ai.target = CombatId{CombatId::Ai{10}};
    ship.ai.think_timer = next();
    ship.ai.goal_x = next();
    ship.ai.goal_y = next();
    ship.ai.hold_timer = next();
    ship.ai.home_x = next();
    ship.ai.home_y = next();
    ship.ai.turn_sign = next();
    ship.ai.skill = next();
    ship.ai.counter = 11;
    ship.controller.value = ShipController::Drone{12};
    ship.credit_to = CombatId{CombatId::Player{13}};
    ship.drone_computer = true;
    ship.drone_mode = DroneMode::Return;
    ship.orbit_phase = next();
    ship.drone_slot = 14;
    ship.drone_slots = 15;
    ship.respawn_timer = next();
    ship.last_attacker = CombatId{CombatId::Station{BaseId{IdOwner{IdOwner::Squad{16}}, 17}}};
    ship.shot_seq = 18;
    ship.input.turn = next();
    ship.input.thrust = next();
    ship.input.fire_gun = true;
    ship.input.fire_missile = false;
    ship.input.special = 19;
    ship.input.afterburner = true;
    ship.input.cycle = -1;
    ship.input.aim = next();
    ship.input.target_request = 20;
    ship.keys = "k";

    Projectile shot;
    shot.id = FireId{IdOwner{IdOwner::Zone{21}}, 22};
    shot.def_id = "d";
    shot.owner = CombatId{CombatId::Player{23}};
    shot.team = 24;
    shot.x = next();
    shot.y = next();
    shot.angle = next();
    shot.speed = next();
    shot.age = next();
    shot.lifetime = next();
    shot.radius = next();
    shot.damage = {next(), next(), next(), next()};
    shot.behavior.value = ProjectileBehavior::Flare{next(), next(), next()};

    Station station;
    station.id = BaseId{IdOwner{IdOwner::Player{25}}, 26};
    station.def_id = "sd";
    station.shield_id = "sh";
    station.label = "l";
    station.team = 27;
    station.x = next();
    station.y = next();
    station.shield = next();
    station.hull = next();
    station.turrets = {GunMount{"st", next(), next(), next(), next()}};
    station.racks = {MissileRack{"sr", 28, next(), next()}};
    station.unlimited_missiles = true;
    station.missile_cooldown = next();
    station.kos_ids = {29, 30};
    station.aggro[31] = AggroEntry{32, next()};
    station.clock = next();
    station.shot_seq = 33;

    PlayerEntry player(34);
    player.name = "p";
    player.team = 35;
    player.score = -36;
    player.bounty = 37;
    player.kills = -38;
    player.deaths = 39;
    player.funds = -40;
    ShipLoadout loadout;
    loadout.ship_def_id = "ls";
    loadout.guns = {"lg"};
    loadout.specials = {SlotData{"lp", 41}};
    player.ships = {std::nullopt, loadout};
    player.selected_ship = 42;
    player.string_lists["key"] = {"v1", "v2"};
    player.text_1 = std::nullopt;
    player.text_2 = "t2";
    player.text_3 = "t3";
    player.text_4 = std::nullopt;
    player.text_5 = "t5";
    player.extra_id = 43;

    WorldState world;
    world.players[34] = player;
    world.ships.push_back(ship);
    world.projectiles.push_back(shot);
    world.stations.push_back(station);
    world.position_buffers[44].push(PositionSample{next(), next(), next(), next(), 45});
    world.debris.push_back(DebrisRecord{46, 47, "ds", next(), next(), next(), 48});
    world.next_debris_id = 49;
    world.tick_count = 50;
    world.time_ms = 51;
    world.keyed_values[52] = 53;

    // Now the same, primitive by primitive, in the tables' order.
    f = 1.0f;
    WireWriter w;
    auto fl = [&] { w.write_f32(next()); };
    auto combat_player = [&](std::uint64_t id) { w.write_variant_index(1), w.write_u64(id); };
    auto gun = [&](std::string_view id) {
        w.write_string(id);
        fl(), fl(), fl(), fl();
    };

    // The ship's and the rest's floats come in the order they were drawn
    // above, so the expected bytes are written in that same order: ship,
    // projectile, station, buffer, wreck; the player entry (first on the
    // wire) has no floats and is written into a writer of its own.
    WireWriter p;
    p.write_count(1);
    p.write_u64(34);
    // The id appears twice: first as the map key, then as the entry's own field.
    p.write_u64(34);
    p.write_string("p");
    p.write_u8(35);
    p.write_i32(-36);
    p.write_i32(37);
    p.write_i32(-38);
    p.write_i32(39);
    p.write_i64(-40);
    p.write_count(2);
    p.write_option_tag(false);
    p.write_option_tag(true);
    p.write_string("ls");
    // Three loadout strings left unset above still travel, as empty strings; the empty lists
    // further down likewise keep their zero counts.
    p.write_string("");
    p.write_string("");
    p.write_string("");
    p.write_count(1);
    p.write_string("lg");
    p.write_count(0);
    p.write_count(0);
    p.write_count(1);
    p.write_string("lp");
    p.write_u32(41);
    p.write_count(0);
    p.write_u8(42);
    p.write_count(1);
    p.write_string("key");
    p.write_count(2);
    p.write_string("v1");
    p.write_string("v2");
    p.write_option_tag(false);
    p.write_option_tag(true);
    p.write_string("t2");
    p.write_option_tag(true);
    p.write_string("t3");
    p.write_option_tag(false);
    p.write_option_tag(true);
    p.write_string("t5");
    p.write_u64(43);

    w.write_count(1);
    w.write_u64(1);
    w.write_variant_index(1);
    w.write_string("n");
    w.write_u8(2);
    w.write_string("s");
    w.write_string("h");
    w.write_string("c");
    w.write_string("g");
    for (int i = 0; i < 7; ++i) fl();
    w.write_count(1);
    gun("gg");
    w.write_count(1);
    gun("tt");
    w.write_count(1);
    w.write_string("mm");
    w.write_u32(3);
    fl(), fl();
    w.write_count(1);
    w.write_string("sp");
    w.write_variant_index(5);
    w.write_u32(4);
    w.write_u32(5);
    fl(), fl();
    w.write_option_tag(true);
    w.write_string("sp");
    for (const bool b : {true, false, true, false, true}) w.write_bool(b);
    for (int i = 0; i < 8; ++i) fl();
    w.write_option_tag(true);
    w.write_u32(6);
    // The absent detector slot is just its tag, with no number behind it, unlike the slots on
    // either side.
    w.write_option_tag(false);
    w.write_option_tag(true);
    w.write_u32(7);
    w.write_option_tag(true);
    w.write_u32(8);
    fl(), fl(), fl();
    w.write_bool(true);
    w.write_u8(9);
    fl();
    w.write_variant_index(3);  // life Destroyed
    w.write_option_tag(true);
    w.write_variant_index(3);
    w.write_u64(10);
    // The eight AI floats from think_timer to skill, drawn as 33 to 40.
    for (int i = 0; i < 8; ++i) fl();
    w.write_u32(11);
    w.write_variant_index(2);
    w.write_u64(12);
    w.write_option_tag(true);
    combat_player(13);
    w.write_bool(true);
    w.write_variant_index(2);
    fl();
    w.write_u8(14);
    w.write_u8(15);
    fl();
    // One field, four layers: present, combat kind 2 (Station), owner kind 2 (Squad) with id 16,
    // then the number 17. Nothing separates the layers, so a missing one shifts all that follows.
    w.write_option_tag(true);
    w.write_variant_index(2);
    w.write_variant_index(2);
    w.write_u64(16);
    w.write_u32(17);
    w.write_u32(18);
    fl(), fl();
    w.write_bool(true);
    w.write_bool(false);
    w.write_option_tag(true);
    w.write_u32(19);
    w.write_bool(true);
    w.write_i8(-1);
    w.write_option_tag(true);
    fl();
    w.write_option_tag(true);
    w.write_u32(20);
    w.write_string("k");

    w.write_count(1);
    w.write_variant_index(3);
    w.write_u64(21);
    w.write_u32(22);
    w.write_string("d");
    combat_player(23);
    w.write_u8(24);
    // Seven floats from x to radius and four of damage, drawn as 46 to 56.
    for (int i = 0; i < 11; ++i) fl();
    w.write_variant_index(3);
    fl(), fl(), fl();

    w.write_count(1);
    w.write_variant_index(1);
    w.write_u64(25);
    w.write_u32(26);
    w.write_string("sd");
    w.write_string("sh");
    w.write_string("l");
    w.write_u8(27);
    fl(), fl(), fl(), fl();
    w.write_count(1);
    gun("st");
    w.write_count(1);
    w.write_string("sr");
    w.write_u32(28);
    fl(), fl();
    w.write_bool(true);
    fl();
    w.write_count(2);
    w.write_u64(29);
    w.write_u64(30);
    w.write_count(1);
    w.write_u64(31);
    w.write_u32(32);
    // The first of these two floats closes the aggro entry, the second is the station's clock.
    fl();
    fl();
    w.write_u32(33);

    w.write_count(1);
    w.write_u64(44);
    w.write_count(1);
    fl(), fl(), fl(), fl();
    w.write_u64(45);
    // Head 0 and count 1: after a single push the newest sample is in slot 0.
    w.write_u64(0);
    w.write_u64(1);

    w.write_count(1);
    w.write_u64(46);
    w.write_u8(47);
    w.write_string("ds");
    fl(), fl(), fl();
    w.write_u64(48);
    w.write_u64(49);
    w.write_u64(50);
    w.write_u64(51);
    w.write_count(1);
    w.write_u32(52);
    w.write_u64(53);

    const auto expected = concat(p.bytes(), w.bytes());
    EXPECT_EQ(to_hex(WorldSnapshot::serialize(world)), to_hex(expected));
    // Decoding the handwritten bytes, not the encoder's output, catches a swap made alike in both
    // directions, which a round trip would let cancel out.
    auto decoded = decode(expected);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, world);
}

}  // namespace
}  // namespace vx
