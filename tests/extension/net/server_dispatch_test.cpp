// What each zone-server message does, dispatched into a real world in a
// tree: the world's effect through its own fields and queries, the printed
// lines and the debug events, one table row per message kind; then the
// conversions, the rules that read the world, and messages of one frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/object/engine_boundary.hpp"
#include "core/protocol/world_snapshot.hpp"
#include "extension/net/clock_sync.hpp"
#include "socket_fixture.hpp"

namespace vx::test {
namespace {

using Msg = ServerMsg;

// This id is an ordinary player until a ZoneWelcome carrying it reaches the world. Tests that need
// a local player dispatch that message first.
constexpr std::uint64_t kLocal = 100001;
constexpr std::uint64_t kRemote = 100002;
constexpr const char* kHull = "human_scout";

// Tag, owner and sequence together make the id, so two ids with the same sequence but a different
// tag or owner stay distinct as long as their packed owner bits differ.
BaseId base(std::uint8_t tag, std::uint64_t owner, std::uint32_t seq) { return BaseId{IdOwner::from_tag(tag, owner), seq}; }
FireId fire(std::uint8_t tag, std::uint64_t owner, std::uint32_t seq) { return FireId{IdOwner::from_tag(tag, owner), seq}; }
// The signed form is what the world's spawn calls and the debug texts use. The sequence sits above
// bit 20, the owner's low 18 bits start at bit 2 and the tag fills the lowest two.
std::int64_t packed(const BaseId& id) { return static_cast<std::int64_t>(id.to_packed()); }
std::int64_t packed(const FireId& id) { return static_cast<std::int64_t>(id.to_packed()); }

// Works on registries whose find() gives something comparable with nullptr, not an iterator. The
// key must suit the registry: decimal text for squad bases and meteors, the packed number for
// cargo, a plain 64-bit id for debris.
template <class Registry, class Key>
bool has(const Registry& registry, const Key& key) {
    return registry.find(key) != nullptr;
}

// Public, so that the table's row functions may reach into the fixture.
class ServerDispatchTest : public SocketTest {
public:
    using SocketTest::world;

    // A fresh tree: the world, the bridges, the socket and the clock.
    void fresh() {
        // The old tree goes before the new one is built, so no ship, node or funds value carries
        // over from an earlier row or test.
        tree.reset();
        build_tree();
        clock = engine::make_object<VxClockSync>();
        clock->set_name("ClockSync");
        // The clock has to hang in the tree before a message is dispatched, because the
        // TimeSyncReply row expects its sample to arrive in this very node.
        tree->get_root()->add_child(clock);
        // The handle is taken again after each build, as the one from the previous tree refers to
        // a world that is gone.
        handle = world;
        // Whatever building the tree printed is dropped here, so that tests which compare the
        // complete output see only their own lines.
        out->clear();
    }
    // Calls the dispatcher directly, with no boundary around it. A message expected to abort must
    // go through dispatch_entry() instead.
    void dispatch(Msg message) { VxNetworkSocket::dispatch_server_msg(handle, std::move(message)); }
    // Through the socket's own entry, as a frame would.
    bool dispatch_entry(Msg message) {
        // The boundary turns an abort inside the dispatch into a false result and an error line
        // that starts with the name given here. A normal return gives true.
        return engine::EngineBoundary::run("VxNetworkSocket::_process", [&] { dispatch(std::move(message)); });
    }
    // Gives messages about another player a ship to act on: team 1 at (100, 200). Checks rely on
    // those start values differing from what the message sends.
    void add_remote() { world->add_ship(kRemote, "Remote", 100.0f, 200.0f, 1, kHull, 0.0f); }

    // Set by fresh() along with the tree that holds it, so it may be used only until the next
    // fresh().
    VxClockSync* clock = nullptr;
    engine::Handle<VxWorld> handle;
};

// Every message kind: its print lines, its debug events and what it leaves
// in the world.
TEST_F(ServerDispatchTest, EveryMessageKind) {
    // The expectations are exact. An empty prints or events list means that the message must
    // produce none, not that the output is left unchecked. A null setup or check is skipped.
    struct Row {
        Msg message;
        std::function<void(ServerDispatchTest&)> setup;
        std::vector<std::string> prints;
        std::vector<std::string> events;
        std::function<void(ServerDispatchTest&)> check;
    };
    // Packs to 5 * 1048576 + 100002 * 4 + 1 = 5642889. The owner is below 2^18, so it fits without
    // wrapping.
    const FireId shot = fire(1, kRemote, 5);
    // Packs to 5242911, the number that the trade and price rows below spell out in their expected
    // texts.
    const BaseId station = base(3, 7, 5);
    const BaseId squad_base = base(2, 9, 3);
    auto with_remote = [](ServerDispatchTest& t) { t.add_remote(); };
    // The projectile is added under the same packed id that the messages carry, which is how a
    // later position, hit or expiry finds it. Its owner's ship is added first.
    auto with_shot = [shot](ServerDispatchTest& t) {
        t.add_remote();
        t.world->add_projectile(packed(shot), 1, kRemote, 100.0f, 200.0f, 300.0f, 0.5f, "torp1", -1, true, false);
    };
    // Only the hull is filled in. The empty mounts are accepted by both HangarSlotSet and
    // ServerLoadout, so this is enough for either row.
    ShipLoadout loadout;
    loadout.ship_def_id = "human_hornet";

    std::vector<Row> rows;
    // The rows must be pushed in tag order, since the loop at the end compares each row's place
    // with its message's variant index. A new kind belongs at its own tag, not at the end of a
    // group that looks related.
    rows.push_back({Msg::Position{kRemote, 150.0f, 250.0f, 1.0f, 80.0f, "UL", "S", 5000, {}}, with_remote, {}, {},
                    [](ServerDispatchTest& t) {
                        EXPECT_FLOAT_EQ(t.world->ship_x(kRemote), 150.0f);
                        EXPECT_TRUE(t.world->world.ship_by_id(kRemote)->stealth_active);
                    }});
    // Differs from the Position row by one extra field before the time value and by the cloak
    // text: "C" sets cloak_active where "S" set stealth_active.
    rows.push_back({Msg::PositionEx{kRemote, 160.0f, 260.0f, 1.0f, 80.0f, "", "C", 7, 5000, {}}, with_remote, {}, {},
                    [](ServerDispatchTest& t) {
                        EXPECT_FLOAT_EQ(t.world->ship_y(kRemote), 260.0f);
                        EXPECT_TRUE(t.world->world.ship_by_id(kRemote)->cloak_active);
                    }});
    // Positions are rounded to whole numbers in the printed line, not cut off: 1234.6 becomes 1235
    // and 20.4 becomes 20.
    rows.push_back({Msg::PlayerJoined{100003, "Ann", 1234.6f, 20.4f, 2, -1, kHull, 1.5f}, nullptr,
                    {"[net] PlayerJoined pid=100003 name='Ann' team=2 pos=(1235,20)"}, {},
                    [](ServerDispatchTest& t) {
                        EXPECT_TRUE(t.world->ship_exists(100003));
                        EXPECT_EQ(t.world->ship_team_id(100003), 2);
                    }});
    rows.push_back({Msg::PlayerLeft{kRemote}, with_remote, {"[net] PlayerLeft pid=100002"}, {},
                    [](ServerDispatchTest& t) { EXPECT_FALSE(t.world->ship_exists(kRemote)); }});
    rows.push_back({Msg::ZoneWelcome{kLocal, 9}, nullptr, {}, {}, [](ServerDispatchTest& t) {
                        EXPECT_EQ(t.world->get_local_player_id(), static_cast<std::int64_t>(kLocal));
                        EXPECT_EQ(t.world->pending_hangar_result, HangarResult(HangarResult::ZoneWelcome{kLocal, 9}));
                    }});
    // For kinds the game does not act on, the debug event is the whole effect. It names the kind
    // and then lists fields as key=value pairs.
    rows.push_back({Msg::Clock{-5}, nullptr, {}, {"unhandled: Clock time_diff=-5"}, nullptr});
    // The reply bypasses the world and ends up in the clock node, where one reply makes one
    // sample.
    rows.push_back({Msg::TimeSyncReply{100, 5000}, nullptr, {}, {},
                    [](ServerDispatchTest& t) { EXPECT_EQ(t.clock->sample_count(), 1u); }});
    rows.push_back({Msg::HangarAck{3}, nullptr, {}, {}, [](ServerDispatchTest& t) {
                        EXPECT_EQ(t.world->pending_hangar_result, HangarResult(HangarResult::HangarAck{3}));
                    }});
    // The error code reaches the pending result as its name in text, the same text that the
    // printed line shows.
    rows.push_back({Msg::Error{ErrorCode::InsufficientFunds}, nullptr, {"[SERVER ERROR] InsufficientFunds"}, {},
                    [](ServerDispatchTest& t) {
                        EXPECT_EQ(t.world->pending_hangar_result,
                                  HangarResult(HangarResult::ServerError{"InsufficientFunds"}));
                    }});
    rows.push_back({Msg::PlayerList{{PlayerListEntry{100005, "Bob", 3, 150, "x", 7}}}, nullptr, {}, {},
                    [](ServerDispatchTest& t) {
                        const PlayerEntry* entry = t.world->world.player_entry(100005);
                        ASSERT_TRUE(entry);
                        EXPECT_EQ(entry->name, "Bob");
                        EXPECT_EQ(entry->score, 150);
                        EXPECT_EQ(entry->bounty, 7);
                    }});
    // The remote ship is present beforehand to show that a zone description clears the ships as
    // well as setting the map size.
    rows.push_back({Msg::ZoneInfo{201, 6000.0f, 4000.0f, 1.5f, 2.5f,
                                  {ZoneObject{base(0, 0, 4), "Rock", ZoneObjectKind{ZoneObjectKind::Asteroid{}}, 10.0f,
                                              20.0f, 1, 0}},
                                  {"a"}},
                    with_remote, {}, {}, [](ServerDispatchTest& t) {
                        EXPECT_FLOAT_EQ(t.world->map_size(), 6000.0f);
                        EXPECT_FALSE(t.world->ship_exists(kRemote));
                    }});
    rows.push_back({Msg::GunFired{CombatId{CombatId::Player{kRemote}}, 100.0f, 200.0f, 500.0f, 0.5f, "laser", shot, 9,
                                  false},
                    with_remote, {}, {}, [](ServerDispatchTest& t) { EXPECT_EQ(t.world->world.projectiles.size(), 1u); }});
    // Shares the projectile list with GunFired, so one missile also leaves a count of one.
    rows.push_back({Msg::MissileFired{CombatId{CombatId::Player{kRemote}}, 100.0f, 200.0f, 300.0f, 0.5f, "torp1",
                                      shot, 9, std::nullopt},
                    with_remote, {}, {}, [](ServerDispatchTest& t) { EXPECT_EQ(t.world->world.projectiles.size(), 1u); }});
    // The count stays at one because the message moves the projectile already known by this id: x
    // goes from 100 to 400 and no second entry appears.
    rows.push_back({Msg::MissilePosition{CombatId{}, 400.0f, 500.0f, 300.0f, 0.25f, "", shot, ""}, with_shot, {}, {},
                    [](ServerDispatchTest& t) {
                        ASSERT_EQ(t.world->world.projectiles.size(), 1u);
                        EXPECT_FLOAT_EQ(t.world->world.projectiles[0].x, 400.0f);
                    }});
    // Gun hit first, then missile hit, to keep the tag order. Both kinds carry the same fields and
    // must have the same effect on the target.
    for (int missile = 0; missile < 2; ++missile) {
        const CombatId target{CombatId::Player{kRemote}};
        // The setup adds no projectile for this shot, so the hit has to update the target's shield
        // and structure even when the world does not know the shot.
        Msg hit = missile ? Msg(Msg::MissileHit{CombatId{}, shot, target, true, 12.0f, 34.0f})
                          : Msg(Msg::GunHit{CombatId{}, shot, target, true, 12.0f, 34.0f});
        rows.push_back({std::move(hit), with_remote, {}, {}, [](ServerDispatchTest& t) {
                            const Ship* ship = t.world->world.ship_by_id(kRemote);
                            ASSERT_TRUE(ship);
                            EXPECT_FLOAT_EQ(ship->shield, 12.0f);
                            EXPECT_FLOAT_EQ(ship->structure, 34.0f);
                        }});
    }
    // With no check, a row still demands that the dispatch completes without printing, raising a
    // debug event or logging an error.
    rows.push_back({Msg::SpecialActivation{CombatId{CombatId::Player{kRemote}}, "flare1", shot, 1.0f, 2.0f, 3.0f, 0.5f},
                    with_remote, {}, {}, nullptr});
    rows.push_back({Msg::MineHit{shot}, with_shot, {}, {},
                    [](ServerDispatchTest& t) { EXPECT_TRUE(t.world->world.projectiles.empty()); }});
    rows.push_back({Msg::MissilesDecoyed{fire(1, kRemote, 6), {shot}}, with_shot, {}, {}, nullptr});
    rows.push_back({Msg::FlareExpired{shot}, with_shot, {}, {},
                    [](ServerDispatchTest& t) { EXPECT_TRUE(t.world->world.projectiles.empty()); }});
    // The owner, 7, differs from the ship's own id, 5, so the check can tell an owned drone from
    // one that answers to itself.
    rows.push_back({Msg::AiShipAdded{5, "Drone", "drone", 1, std::uint64_t{7}, 10.0f, 20.0f, 0.0f, 0.0f}, nullptr, {}, {},
                    [](ServerDispatchTest& t) {
                        const Ship* ship = t.world->world.ship_by_id(5);
                        ASSERT_TRUE(ship);
                        EXPECT_EQ(ship->controller.drone_owner(), std::optional<std::uint64_t>(7));
                    }});
    {
        // The snapshot of a zone holding one station.
        WorldState zone;
        Station only;
        only.id = station;
        only.def_id = "starbase";
        only.shield_id = "shield1";
        zone.stations.push_back(only);
        // Serialized by the real code, so the payload can be decoded. The expected line takes its
        // byte count from the result and need not change when the format grows.
        std::vector<std::uint8_t> bytes = WorldSnapshot::serialize(zone);
        // Must be built before the bytes are moved into the message below, after which their size
        // is no longer reliable.
        const std::string line = "[net] WorldSnapshot (" + std::to_string(bytes.size()) + " bytes)";
        rows.push_back({Msg::WorldSnapshot{std::move(bytes)}, nullptr, {line}, {}, nullptr});
    }
    rows.push_back({Msg::AiShipAddedShort{6, "Drone", "drone", 1, std::nullopt, 10.0f, 20.0f, 0.0f}, nullptr, {}, {},
                    [](ServerDispatchTest& t) {
                        const Ship* ship = t.world->world.ship_by_id(6);
                        ASSERT_TRUE(ship);
                        // Without an owner a drone answers to itself.
                        EXPECT_EQ(ship->controller.drone_owner(), std::optional<std::uint64_t>(6));
                    }});
    rows.push_back({Msg::StationAggro{station, {kRemote}}, nullptr, {}, {}, nullptr});
    // Another player's docking removes that ship but must not dock the local player, hence
    // docked_station_id staying at -1.
    rows.push_back({Msg::TrackerDocked{kRemote}, with_remote, {"[net] TrackerDocked pid=100002"}, {},
                    [](ServerDispatchTest& t) {
                        EXPECT_FALSE(t.world->ship_exists(kRemote));
                        EXPECT_EQ(t.world->docked_station_id, -1);
                    }});
    // The ship is marked docked first, so that undocking meets the state it would normally follow.
    rows.push_back({Msg::TrackerUndocked{kRemote, 300.0f, 400.0f, 0.0f, 0.0f},
                    [](ServerDispatchTest& t) {
                        t.add_remote();
                        t.world->mark_ship_docked(kRemote);
                    },
                    {}, {}, nullptr});
    rows.push_back({Msg::TrackerShipChange{kRemote, "human_hornet"}, with_remote, {}, {}, [](ServerDispatchTest& t) {
                        EXPECT_EQ(t.world->world.ship_by_id(kRemote)->ship_def_id, "human_hornet");
                    }});
    rows.push_back({Msg::TrackerTeamChange{kRemote, 4}, with_remote, {}, {},
                    [](ServerDispatchTest& t) { EXPECT_EQ(t.world->ship_team_id(kRemote), 4); }});
    // No setup adds this player, so the message itself has to create the entry. Points are added
    // to the score, and 25 on a new entry gives 25.
    rows.push_back({Msg::TrackerScore{kRemote, 25}, nullptr, {}, {},
                    [](ServerDispatchTest& t) { EXPECT_EQ(t.world->world.player_entry(kRemote)->score, 25); }});
    // Player 100003 has neither a ship nor an entry here. The victim's death must still be
    // counted.
    rows.push_back({Msg::TrackerShipDestroyed{kRemote, 100003, 10}, with_remote, {}, {}, [](ServerDispatchTest& t) {
                        EXPECT_EQ(t.world->world.player_entry(kRemote)->deaths, 1);
                    }});
    rows.push_back({Msg::TrackerBounty{kRemote, 40}, nullptr, {}, {},
                    [](ServerDispatchTest& t) { EXPECT_EQ(t.world->world.player_entry(kRemote)->bounty, 40); }});
    // The world holds no station with this id, yet the event is still raised, because its text
    // comes from the message alone.
    rows.push_back({Msg::StationCaptured{station, "Alpha", 3, 0, 0.0f, 0.0f}, nullptr, {}, {"station captured: Alpha → team 3"},
                    nullptr});
    rows.push_back({Msg::StationDestroyed{station, "Alpha", 3, 0, 0.0f, 0.0f}, nullptr, {}, {"station destroyed: Alpha"},
                    nullptr});
    // The bracketed text must arrive unchanged: the stored line holds what the sender wrote. The
    // private channel's target, 42, is kept next to the sender's id.
    rows.push_back({Msg::Chat{kRemote, ChatChannel{ChatChannel::Private{42}}, "hi [b]"}, nullptr, {}, {},
                    [](ServerDispatchTest& t) {
                        EXPECT_THAT(t.world->chat_lines, testing::ElementsAre(ChatLine{"Private", kRemote, 42, "hi [b]"}));
                    }});
    rows.push_back({Msg::NewsBounty{1, 2, 3, "n"}, nullptr, {}, {"unhandled: NewsBounty affected=1 amount=2 buyer=3 name=n"},
                    nullptr});
    rows.push_back({Msg::ServerNotice{"maintenance"}, nullptr, {}, {},
                    [](ServerDispatchTest& t) { EXPECT_THAT(t.world->server_notices, testing::ElementsAre("maintenance")); }});
    // Squad base nodes are stored under the decimal text of the packed id, here 3 * 1048576 + 9 *
    // 4 + 2 = 3145766.
    rows.push_back({Msg::SquadBaseSpawned{squad_base, 0, 10.0f, 20.0f, 0}, nullptr, {}, {}, [=](ServerDispatchTest& t) {
                        EXPECT_TRUE(has(t.world->squad_base_nodes, std::to_string(packed(squad_base))));
                    }});
    // The node is spawned directly under the same text key, so the row depends on the removal
    // alone and not on SquadBaseSpawned working.
    rows.push_back({Msg::SquadBaseDestroyed{squad_base, 0},
                    [=](ServerDispatchTest& t) { t.world->spawn_squad_base(std::to_string(packed(squad_base)), 1.0f, 2.0f); },
                    {}, {}, [=](ServerDispatchTest& t) {
                        EXPECT_FALSE(has(t.world->squad_base_nodes, std::to_string(packed(squad_base))));
                    }});
    rows.push_back({Msg::NewsSquadBaseKill{squad_base, 2, 3, 4}, nullptr, {},
                    {"unhandled: NewsSquadBaseKill base=" + std::to_string(packed(squad_base)) + " killer=2 bounty=3 zone=4"},
                    nullptr});
    rows.push_back({Msg::NewsSquadBaseUpgrade{squad_base, 2, 3}, nullptr, {},
                    {"unhandled: NewsSquadBaseUpgrade base=" + std::to_string(packed(squad_base)) + " level=2 value=3"},
                    nullptr});
    rows.push_back({Msg::NewsTransfer{1, -2, 3}, nullptr, {}, {"unhandled: NewsTransfer receiver=1 amount=-2 sender=3"},
                    nullptr});
    rows.push_back({Msg::NewsNewbieBash{"here", 1, 2, 3, 4}, nullptr, {},
                    {"unhandled: NewsNewbieBash location=here attacker=1 victim=2 loss=3 bounty=4"}, nullptr});
    // Three listings are sent but two are counted: gold lacks its first price and is dropped. Food
    // lacks only the second one and stays, with a trade price of 3.
    rows.push_back({Msg::TradePrices{station, {TradeListing{"ore", 10, 1}, TradeListing{"gold", std::nullopt, 5},
                                               TradeListing{"food", 3, std::nullopt}}},
                    nullptr, {}, {"TradePrices station_id=5242911 listings=2"}, [](ServerDispatchTest& t) {
                        EXPECT_EQ(t.world->trade_price(5242911, "ore"), 10);
                        EXPECT_EQ(t.world->trade_price(5242911, "food"), 3);
                    }});
    rows.push_back({Msg::TradeOk{"ore", 2, 777}, nullptr, {}, {"trade ok: good=ore qty=2 funds=777"},
                    [](ServerDispatchTest& t) { EXPECT_EQ(t.world->funds, 777); }});
    rows.push_back({Msg::HangarCargo{1, {SlotData{"iron", 4}}}, nullptr, {}, {}, [](ServerDispatchTest& t) {
                        EXPECT_THAT(t.world->hangar_cargo[1], testing::ElementsAre(SlotData{"iron", 4}));
                    }});
    // The inventory prints as a JSON list, so a quote, a backslash and a line break must each come
    // out escaped. The type "gizmo" is not a known module kind, and its entries are accepted
    // without a lookup, as the funds of 55 show.
    rows.push_back({Msg::ModuleInventoryState{"gizmo", {"a\"b", "c\\d", "e\nf"}, 55}, nullptr,
                    {"[net] ModuleInventoryState type=gizmo inv=[\"a\\\"b\", \"c\\\\d\", \"e\\nf\"] funds=55"}, {},
                    [](ServerDispatchTest& t) { EXPECT_EQ(t.world->funds, 55); }});
    rows.push_back({Msg::HangarModules{0, "gun", {"laser", "mass_driver"}}, nullptr, {}, {}, [](ServerDispatchTest& t) {
                        EXPECT_THAT(t.world->hangar_guns[0], testing::ElementsAre("laser", "mass_driver"));
                    }});
    // Only the station and the good appear in the event; the flag and the two numbers after them
    // are left out.
    rows.push_back({Msg::PriceChange{station, "ore", false, 0, 0}, nullptr, {},
                    {"unhandled: PriceChange station=5242911 good=ore"}, nullptr});
    rows.push_back({Msg::PriceChangeExpired{station, "ore"}, nullptr, {},
                    {"unhandled: PriceChangeExpired station=5242911 good=ore"}, nullptr});
    rows.push_back({Msg::HangarDone{}, nullptr, {}, {}, [](ServerDispatchTest& t) {
                        EXPECT_EQ(t.world->pending_hangar_result, HangarResult(HangarResult::HangarDone{}));
                    }});
    // One message changes three things that must agree: the hull stored in slot 1, the funds and
    // the pending result.
    rows.push_back({Msg::HangarSlotSet{1, loadout, 900}, nullptr, {}, {}, [](ServerDispatchTest& t) {
                        EXPECT_EQ(t.world->hangar_ship_defs[1], std::optional<std::string>("human_hornet"));
                        EXPECT_EQ(t.world->funds, 900);
                        EXPECT_EQ(t.world->pending_hangar_result,
                                  HangarResult(HangarResult::SlotSet{"human_hornet", 1, 900}));
                    }});
    rows.push_back({Msg::HangarSlotCleared{0, 5, 800}, nullptr, {}, {}, [](ServerDispatchTest& t) {
                        EXPECT_FALSE(t.world->hangar_ship_defs[0]);
                        EXPECT_EQ(t.world->funds, 800);
                        EXPECT_EQ(t.world->pending_hangar_result, HangarResult(HangarResult::SlotCleared{0, 5, 800}));
                    }});
    rows.push_back({Msg::HangarSlotSelected{2, 6, 700}, nullptr, {}, {}, [](ServerDispatchTest& t) {
                        EXPECT_EQ(t.world->selected_slot, 2);
                        EXPECT_EQ(t.world->funds, 700);
                        EXPECT_EQ(t.world->pending_hangar_result, HangarResult(HangarResult::SlotSelected{2, 6, 700}));
                    }});
    // Cargo nodes are looked up by the unsigned packed number, not by the text key that squad
    // bases use.
    rows.push_back({Msg::CargoSpawned{shot, "ore", 3, 10.0f, 20.0f}, nullptr, {}, {}, [=](ServerDispatchTest& t) {
                        EXPECT_TRUE(has(t.world->cargo_nodes, shot.to_packed()));
                    }});
    rows.push_back({Msg::CargoRemoved{shot, 0},
                    [=](ServerDispatchTest& t) { t.world->spawn_cargo(packed(shot), "ore", 1, 1.0f, 1.0f); }, {}, {},
                    [=](ServerDispatchTest& t) { EXPECT_FALSE(has(t.world->cargo_nodes, shot.to_packed())); }});
    rows.push_back({Msg::SquadBaseInfo{squad_base, 1.0f, 2.0f, 3, 40.0f, {"g1"}, 1, 9}, nullptr, {}, {}, nullptr});
    rows.push_back({Msg::SquadBaseActionOk{squad_base, "upgrade", 2.0f}, nullptr, {}, {}, nullptr});
    rows.push_back({Msg::SquadBaseRemoved{squad_base},
                    [=](ServerDispatchTest& t) { t.world->spawn_squad_base(std::to_string(packed(squad_base)), 1.0f, 2.0f); },
                    {}, {}, [=](ServerDispatchTest& t) {
                        EXPECT_FALSE(has(t.world->squad_base_nodes, std::to_string(packed(squad_base))));
                    }});
    rows.push_back({Msg::DeathmatchBaseHealth{2, 1.5f}, nullptr, {}, {"unhandled: DeathmatchBaseHealth base=2 damage=1.5"},
                    nullptr});
    // The kinds only named in a debug event, tags 59 to 68.
    const char* const named[] = {"DeathmatchNewGame", "DeathmatchEndGame", "RaceNewGame",      "RaceFinished",
                                 "RaceEnded",         "SquadWarStarting",  "SquadWarBegin",    "SquadWarModeEnded",
                                 "SquadWarInProgress", "KingOfTheFlag"};
    // The variant index has to be a compile-time constant, so a pack expansion stands in for a
    // loop. For I = 2 it builds the kind with tag 61, default-initialized, and expects "unhandled:
    // RaceNewGame".
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (rows.push_back({Msg(std::in_place_index<59 + I>), nullptr, {}, {std::string("unhandled: ") + named[I]}, nullptr}),
         ...);
    }(std::make_index_sequence<10>{});
    const BaseId meteor = base(2, 1, 8);
    const std::string meteor_text = std::to_string(packed(meteor));
    rows.push_back({Msg::MeteorSpawned{meteor, 0.5f, "Target", 1, 100.0f, 0.0f}, nullptr, {}, {},
                    [=](ServerDispatchTest& t) { EXPECT_TRUE(has(t.world->meteor_nodes, meteor_text)); }});
    // Spawns the meteor under the text key that MeteorLife and MeteorDestroyed resolve to, 8 *
    // 1048576 + 1 * 4 + 2 = 8388614.
    auto with_meteor = [=](ServerDispatchTest& t) { t.world->spawn_meteor(meteor_text, 0.5f, "Target", 1, 100.0f, 0.0f); };
    rows.push_back({Msg::MeteorLife{meteor, 50.0f}, with_meteor, {}, {}, nullptr});
    rows.push_back({Msg::MeteorDestroyed{meteor, "Ann"}, with_meteor, {}, {}, nullptr});
    rows.push_back({Msg::ServerLoadout{loadout}, nullptr, {}, {}, [](ServerDispatchTest& t) {
                        ASSERT_TRUE(t.world->server_loadout);
                        EXPECT_EQ(t.world->server_loadout->ship_def_id, "human_hornet");
                    }});
    rows.push_back({Msg::NeutralShip{"raw"}, nullptr, {}, {"unhandled: NeutralShip raw=raw"}, nullptr});
    // The three values are all different, so mixing them up would fail: 11 must land in the shield
    // and 22 in the structure, while 99 must show up in neither.
    rows.push_back({Msg::ShipStats{kRemote, 11.0f, 99.0f, 22.0f}, with_remote, {}, {}, [](ServerDispatchTest& t) {
                        EXPECT_FLOAT_EQ(t.world->world.ship_by_id(kRemote)->shield, 11.0f);
                        EXPECT_FLOAT_EQ(t.world->world.ship_by_id(kRemote)->structure, 22.0f);
                    }});
    rows.push_back({Msg::AdminMute{4}, nullptr, {}, {"unhandled: AdminMute player_id=4"}, nullptr});
    rows.push_back({Msg::AdminTransfer{4, -5}, nullptr, {}, {"unhandled: AdminTransfer player_id=4 amount=-5"}, nullptr});
    rows.push_back({Msg::AdminActionOk{"kick"}, nullptr, {}, {"unhandled: AdminActionOk action=kick"}, nullptr});
    rows.push_back({Msg::AdminActionFailed{"kick", "no"}, nullptr, {}, {"unhandled: AdminActionFailed action=kick reason=no"},
                    nullptr});
    // This kind is swallowed completely, without even the "unhandled" event that other unused
    // kinds raise.
    rows.push_back({Msg::Ignored79{1, 2, 3}, nullptr, {}, {}, nullptr});
    // The spelled-out 64-bit type matches the key type of the debris nodes.
    rows.push_back({Msg::DebrisSpawned{70, kRemote, 1, kHull, 10.0f, 20.0f, 0.5f}, nullptr, {}, {},
                    [](ServerDispatchTest& t) { EXPECT_TRUE(has(t.world->debris_nodes, std::int64_t{70})); }});
    rows.push_back({Msg::DebrisRemoved{70},
                    [](ServerDispatchTest& t) { t.world->spawn_debris(70, kRemote, 1, kHull, 10.0f, 20.0f, 0.5f); }, {},
                    {}, [](ServerDispatchTest& t) { EXPECT_FALSE(has(t.world->debris_nodes, std::int64_t{70})); }});

    // One row per kind, in tag order.
    ASSERT_EQ(rows.size(), std::variant_size_v<Msg::Variant>);
    for (std::size_t tag = 0; tag < rows.size(); ++tag) {
        Row& row = rows[tag];
        // Stops the test at the first misplaced row, since from there on each expectation would be
        // compared with the wrong kind.
        ASSERT_EQ(row.message.value.index(), tag);
        SCOPED_TRACE(std::string(row.message.name()));
        fresh();
        if (row.setup) row.setup(*this);
        // Drops what the setup printed, so that the comparison covers only the message's own
        // lines.
        out->clear();
        // Created after the setup and anew for each row, so it records the events of this one
        // dispatch.
        DebugRecorder debug;
        // Passes a copy through the boundary. An abort then shows up as a failed expectation for
        // this row, and the remaining rows still run.
        EXPECT_TRUE(dispatch_entry(row.message));
        EXPECT_EQ(out->prints(), row.prints);
        EXPECT_EQ(debug.messages(), row.events);
        EXPECT_THAT(out->errors(), testing::IsEmpty());
        if (row.check) row.check(*this);
    }
}

TEST_F(ServerDispatchTest, Conversions) {
    // Cloak texts.
    fresh();
    add_remote();
    struct Cloak {
        const char* text;
        bool stealthed;
        bool cloaked;
    };
    // The match is case-sensitive, and cloak wins over stealth: "CS" cloaks without setting
    // stealth. "1" counts as cloak too.
    const Cloak cloaks[] = {{"", false, false}, {"s", false, false}, {"S", true, false},
                            {"C", false, true}, {"1", false, true},  {"CS", false, true}};
    for (const Cloak& c : cloaks) {
        SCOPED_TRACE(c.text);
        // The same ship takes the texts one after another, so flags must be cleared as well as
        // set. Going from "S" to "C" has to switch stealth off.
        dispatch(Msg::Position{kRemote, 1.0f, 1.0f, 0.0f, 0.0f, "", c.text, 1, {}});
        const Ship* ship = world->world.ship_by_id(kRemote);
        EXPECT_EQ(ship->stealth_active, c.stealthed);
        EXPECT_EQ(ship->cloak_active, c.cloaked);
    }

    // Packed ids: no owner bits for tag 0, owner ids wrap at 2^18.
    EXPECT_EQ(packed(fire(0, 99, 1)), 1'048'576);
    // 262145 is 2^18 + 1, so the owner wraps to 1, and 1 * 4 plus the tag 1 gives 5.
    EXPECT_EQ(packed(fire(1, 262'145, 0)), 5);
    // 5 * 1048576 = 5242880, the owner adds 7 * 4 = 28 and the tag adds 3.
    EXPECT_EQ(packed(base(3, 7, 5)), 5'242'911);
    dispatch(Msg::SquadBaseSpawned{base(3, 7, 5), 0, 1.0f, 2.0f, 0});
    EXPECT_TRUE(has(world->squad_base_nodes, std::string("5242911")));

    // Chat channels and their targets.
    dispatch(Msg::Chat{kRemote, ChatChannel{ChatChannel::Team{}}, "team line"});
    // A channel with a target passes it on, whereas the team line above is stored with -1 in its
    // place.
    dispatch(Msg::Chat{kRemote, ChatChannel{ChatChannel::Private{42}}, "private line"});
    EXPECT_THAT(world->take_chat_lines(),
                testing::ElementsAre(ChatLine{"Team", kRemote, -1, "team line"},
                                     ChatLine{"Private", kRemote, 42, "private line"}));

    // An empty inventory, and control characters in JSON's escapes.
    out->clear();
    dispatch(Msg::ModuleInventoryState{"shield", {}, 1});
    dispatch(Msg::ModuleInventoryState{"gun", {std::string("t\tb\x01")}, 1});
    EXPECT_THAT(out->prints(), testing::ElementsAre("[net] ModuleInventoryState type=shield inv=[] funds=1",
                                                    "[net] ModuleInventoryState type=gun inv=[\"t\\tb\\u0001\"] funds=1"));
}

// Covers the guard against adding the local player twice. It takes effect only when the id is
// known to be local and the ship is already there.
TEST_F(ServerDispatchTest, TheLocalPlayerJoiningAgain) {
    fresh();
    const Msg joined = Msg::PlayerJoined{kLocal, "Me", 10.0f, 20.0f, 1, 0, kHull, 0.0f};
    // Before the welcome the local player is added like anyone else.
    dispatch(joined);
    EXPECT_TRUE(world->ship_exists(kLocal));

    fresh();
    // From here on the id is the local one. The first join after it must still add the ship, and
    // only the second is skipped.
    dispatch(Msg::ZoneWelcome{kLocal, 0});
    dispatch(joined);
    EXPECT_TRUE(world->ship_exists(kLocal));
    const std::size_t ships = world->world.ships.size();
    out->clear();
    dispatch(joined);
    // The normal join line is printed before the guard is consulted, so a skipped join leaves two
    // lines.
    EXPECT_THAT(out->prints(), testing::ElementsAre("[net] PlayerJoined pid=100001 name='Me' team=1 pos=(10,20)",
                                                    "[net] skipping PlayerJoined for local player (ship already exists)"));
    EXPECT_EQ(world->world.ships.size(), ships);
}

TEST_F(ServerDispatchTest, TheLocalPlayerDocksAtTheFirstStation) {
    struct Row {
        const char* name;
        bool stations;
        // -1 means not docked. The row with 0 shows that 0 counts as docked and must not be
        // replaced.
        std::int64_t docked_before;
        std::uint64_t player;
        std::int64_t docked_after;  // -2: the first station's packed id
    };
    const Row rows[] = {
        {"local, stations", true, -1, kLocal, -2},
        {"local, no stations", false, -1, kLocal, -1},
        {"local, already docked", true, 0, kLocal, 0},
        {"another player", true, -1, kRemote, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        // Without the welcome no player is local, and the rows for the local player would behave
        // like the one for another player.
        dispatch(Msg::ZoneWelcome{kLocal, 0});
        if (row.stations) {
            Station first;
            first.id = base(3, 7, 5);
            Station second;
            // Packs to 6291487. With a second station present, choosing any but the first gives a
            // different number from 5242911.
            second.id = base(3, 7, 6);
            world->world.stations = {first, second};
        }
        world->docked_station_id = row.docked_before;
        dispatch(Msg::TrackerDocked{row.player});
        EXPECT_EQ(world->docked_station_id, row.docked_after == -2 ? 5'242'911 : row.docked_after);
    }
}

TEST_F(ServerDispatchTest, AiShipOwners) {
    // Owned only when the owner, read as a signed id, is above 0; an
    // unowned drone answers to itself.
    struct Row {
        std::optional<std::uint64_t> owner;
        std::uint64_t drone_owner;
    };
    // In the last row the top bit is set, so the owner reads as negative and counts as none. Its
    // low bits are 7, so cutting the value short would wrongly give owner 7.
    const Row rows[] = {{std::nullopt, 5}, {0, 5}, {7, 7}, {0x8000'0000'0000'0007ull, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.owner.value_or(0));
        fresh();
        dispatch(Msg::AiShipAdded{5, "Drone", "drone", 1, row.owner, 10.0f, 20.0f, 0.0f, 0.0f});
        const Ship* ship = world->world.ship_by_id(5);
        ASSERT_TRUE(ship);
        EXPECT_EQ(ship->controller.drone_owner(), std::optional<std::uint64_t>(row.drone_owner));
    }
}

TEST_F(ServerDispatchTest, MessagesOfOneFrameInArrivalOrder) {
    fresh();
    ShipLoadout first;
    first.ship_def_id = "human_scout";
    ShipLoadout second;
    second.ship_def_id = "human_hornet";
    // Two loadouts in a row: the later one replaces the earlier, as the world keeps a single
    // server loadout.
    dispatch(Msg::ServerLoadout{first});
    dispatch(Msg::ServerLoadout{second});
    EXPECT_EQ(world->server_loadout->ship_def_id, "human_hornet");

    // The pending result also holds one value, so HangarDone overwrites the acknowledgement if
    // nothing reads it in between.
    dispatch(Msg::HangarAck{1});
    dispatch(Msg::HangarDone{});
    EXPECT_EQ(world->pending_hangar_result, HangarResult(HangarResult::HangarDone{}));

    // The zone description empties what came before it in the frame.
    add_remote();
    dispatch(Msg::ZoneInfo{201, 5000.0f, 5000.0f, 0.0f, 0.0f, {}, {}});
    EXPECT_EQ(world->world.ships.size(), 0u);
    // A join that follows the zone description survives. Reordering the messages of a frame would
    // wipe it out.
    dispatch(Msg::PlayerJoined{100003, "Ann", 1.0f, 2.0f, 1, 0, kHull, 0.0f});
    EXPECT_EQ(world->world.ships.size(), 1u);

    // A message whose world action aborts leaves its neighbours applied.
    out->clear();
    EXPECT_TRUE(dispatch_entry(Msg::TrackerScore{100003, 5}));
    // The unknown hull aborts the spawn inside the world. The boundary reports false, and the next
    // message is dispatched as usual.
    EXPECT_FALSE(dispatch_entry(Msg::PlayerJoined{100004, "Bad", 1.0f, 2.0f, 1, 0, "no_such_hull", 0.0f}));
    EXPECT_TRUE(dispatch_entry(Msg::TrackerScore{100003, 6}));
    // The scores before and after the aborted message add up: 5 + 6 = 11. Losing either one would
    // give 6 or 5.
    EXPECT_EQ(world->world.player_entry(100003)->score, 11);
    ASSERT_EQ(out->errors().size(), 1u);
    EXPECT_THAT(out->errors()[0], testing::HasSubstr("VxNetworkSocket::_process: Invalid definition ID."));
}

// A hangar or loadout message naming a slot outside the hangar or a
// definition the registry lacks changes nothing, funds and the pending
// result included, and warns once with the message and the bad value.
TEST_F(ServerDispatchTest, HangarMessagesNamingNothingChangeNothing) {
    // Starts from a loadout that is valid for the hull, so the one field changed next is the only
    // reason for refusal.
    ShipLoadout bad_shield = ShipLoadout::basic_for_ship(DefRegistry::builtin(), kHull);
    bad_shield.shield_id = "no_such_shield";
    ShipLoadout bad_hull = bad_shield;
    bad_hull.ship_def_id = "no_such_hull";
    // The copy still carries the bad shield. Clearing it leaves the hull as the only unknown id,
    // so the warning has to name the ship.
    bad_hull.shield_id.clear();
    ShipLoadout good = ShipLoadout::basic_for_ship(DefRegistry::builtin(), kHull);
    struct Row {
        Msg message;
        std::string warning;
    };
    // Slot 4 is the first one past the end. Some lists open with a valid id, such as "seek1" or
    // "food", to show that one bad entry refuses the whole message and not just itself.
    const std::vector<Row> rows = {
        {Msg::HangarSlotSelected{4, 0, 1}, "HangarSlotSelected: slot 4 is outside the hangar (0-3); ignored"},
        {Msg::HangarSlotCleared{200, 0, 1}, "HangarSlotCleared: slot 200 is outside the hangar (0-3); ignored"},
        {Msg::HangarSlotSet{7, good, 1}, "HangarSlotSet: slot 7 is outside the hangar (0-3); ignored"},
        {Msg::HangarSlotSet{1, bad_shield, 1}, "HangarSlotSet: unknown shield 'no_such_shield'; ignored"},
        {Msg::HangarSlotSet{1, bad_hull, 1}, "HangarSlotSet: unknown ship 'no_such_hull'; ignored"},
        {Msg::HangarModules{9, "gun", {"laser"}}, "HangarModules: slot 9 is outside the hangar (0-3); ignored"},
        {Msg::HangarModules{0, "missile", {"seek1", "no_such_missile"}},
         "HangarModules: unknown missile 'no_such_missile'; ignored"},
        {Msg::HangarModules{0, "generator", {"bogus"}}, "HangarModules: unknown generator 'bogus'; ignored"},
        {Msg::HangarCargo{5, {}}, "HangarCargo: slot 5 is outside the hangar (0-3); ignored"},
        {Msg::HangarCargo{0, {SlotData{"food", 1}, SlotData{"ore", 2}}}, "HangarCargo: unknown trade good 'ore'; ignored"},
        {Msg::ModuleInventoryState{"special", {"flare1", "bogus"}, 1},
         "ModuleInventoryState: unknown special 'bogus'; ignored"},
        {Msg::ModuleInventoryState{"gun", {""}, 1}, "ModuleInventoryState: unknown gun ''; ignored"},
        {Msg::ServerLoadout{bad_hull}, "ServerLoadout: unknown ship 'no_such_hull'; ignored"},
        {Msg::ServerLoadout{bad_shield}, "ServerLoadout: unknown shield 'no_such_shield'; ignored"},
    };
    for (const Row& row : rows) {
        fresh();
        // The state is filled with values that differ from those in the messages, for example
        // funds of 500 against 1, so that even a partly applied message shows up.
        world->funds = 500;
        world->selected_slot = 1;
        world->hangar_ship_defs[1] = kHull;
        world->apply_hangar_slot_loadout(1, good);
        world->set_hangar_cargo(0, {SlotData{"food", 3}});
        world->apply_module_inventory("gun", {"laser"}, 500);
        // Copies the fields that hangar messages may touch. For the server loadout only its
        // presence is compared, which suffices because none has been set in a fresh tree. A new
        // hangar field needs adding here to be covered.
        const auto hangar = [](const VxWorld& w) {
            return std::tuple{w.funds,           w.selected_slot,      w.hangar_ship_defs,  w.hangar_shields,
                              w.hangar_guns,     w.hangar_missile_banks, w.hangar_generators, w.hangar_cargo,
                              w.module_inventory, w.server_loadout.has_value(), w.pending_hangar_result};
        };
        const auto before = hangar(*world);
        // Clears the output after the seeding above, so that the single expected warning can come
        // only from the dispatched message.
        out->clear();
        dispatch(row.message);
        EXPECT_TRUE(hangar(*world) == before) << row.warning;
        EXPECT_THAT(out->warnings(), testing::ElementsAre(row.warning));
    }

    // Empty ids where a mount may be empty are accepted.
    fresh();
    // Stays valid although nothing is mounted: an empty shield, capacitor, generator or missile id
    // means a bare mount, not an unknown definition.
    ShipLoadout stripped = good;
    stripped.shield_id.clear();
    stripped.capacitor_id.clear();
    stripped.generator_id.clear();
    stripped.missiles = {SlotData{"", 0}};
    dispatch(Msg::HangarSlotSet{2, stripped, 77});
    // An empty id is allowed in a slot's module list, unlike in ModuleInventoryState, where the
    // row above with an empty gun id is refused.
    dispatch(Msg::HangarModules{2, "special", {"", "flare1"}});
    EXPECT_TRUE(out->warnings().empty());
    EXPECT_EQ(world->hangar_ship_defs[2], std::optional<std::string>(kHull));
    EXPECT_EQ(world->hangar_shields[2], "");
    EXPECT_EQ(world->funds, 77);
}

TEST_F(ServerDispatchTest, WithoutAWorldOnlyLinesAndEvents) {
    fresh();
    // Differs from the 99 in the trade message, so a dispatch that found this world by some other
    // way would be noticed.
    world->funds = 5;
    // A default-made handle refers to no world. The dispatcher has to cope with it, as the real
    // world stays in the tree but is not passed in.
    const engine::Handle<VxWorld> none;
    DebugRecorder debug;
    // The line needs only the payload's size, so two arbitrary bytes are enough here.
    VxNetworkSocket::dispatch_server_msg(none, Msg::WorldSnapshot{{1, 2}});
    VxNetworkSocket::dispatch_server_msg(none, Msg::TradeOk{"ore", 1, 99});
    VxNetworkSocket::dispatch_server_msg(none, Msg::PlayerJoined{100003, "Ann", 1.0f, 2.0f, 1, 0, kHull, 0.0f});
    EXPECT_THAT(out->prints(), testing::ElementsAre("[net] WorldSnapshot (2 bytes)",
                                                    "[net] PlayerJoined pid=100003 name='Ann' team=1 pos=(1,2)"));
    // The trade's text is built from the message, so its event appears even though there is no
    // world whose funds could change.
    EXPECT_THAT(debug.messages(), testing::ElementsAre("trade ok: good=ore qty=1 funds=99"));
    EXPECT_EQ(world->funds, 5);
    EXPECT_FALSE(world->ship_exists(100003));
}

}  // namespace
}  // namespace vx::test
