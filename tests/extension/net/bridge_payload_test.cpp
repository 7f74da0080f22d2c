// What the two bridges put on the wire: exact payload bytes, the engine-to-
// wire conversions (each row decoded back with the core's decoders), and the
// game bridge's traffic counters after each call.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/protocol/account_request.hpp"
#include "core/protocol/client_msg.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "extension/net/auth_bridge.hpp"
#include "extension/net/game_bridge.hpp"
#include "net_node_fixture.hpp"

namespace vx::test {
namespace {

using engine::Array;
using engine::Variant;
using Msg = ClientMsg;
using Req = AccountRequest;

// The tag takes bits 0 and 1, the id starts at bit 2 and the sequence at bit 20: 3 + 20 + 7340032
// = 7340055.
constexpr std::int64_t kPacked357 = 3 | (5 << 2) | (std::int64_t{7} << 20);  // tag 3, id 5, seq 7
// Bits 52 to 63, the sign bit among them. Rows add them to a packed id to show that unpacking
// ignores them.
constexpr std::int64_t kHighBits = static_cast<std::int64_t>(0xFFF0'0000'0000'0000ULL);

// Builds an untyped array. That matters for drones, where an entry that is a typed array is
// skipped.
Array array_of(std::initializer_list<Variant> values) {
    Array a;
    for (const Variant& v : values) a.push_back(v);
    return a;
}

// Both bridges are wired from the start. A test makes a call, takes the single frame from the
// matching channel and compares it either as raw bytes or decoded back into a message, so a
// conversion is judged by what the receiving side would read.
class BridgeTest : public NetNodeTest {
protected:
    void SetUp() override {
        NetNodeTest::SetUp();
        game = make<VxGameBridge>("GameBridge");
        auth = make<VxAuthBridge>("AuthBridge");
        game->set_sender(std::move(game_out.tx));
        auth->set_sender(std::move(auth_out.tx));
    }

    // The one frame the last call queued on the zone channel, decoded.
    Msg one_game_message() {
        std::vector<Bytes> frames = game_out.frames();
        EXPECT_EQ(frames.size(), 1u);
        // The check above only reports, so the function has to leave by itself before it indexes a
        // list that may be empty.
        if (frames.size() != 1) return {};
        // Kept for the caller, which compares it with the bridge's byte counter after the message
        // has been checked.
        last_size = frames[0].size();
        auto decoded = Msg::deserialize(frames[0]);
        EXPECT_TRUE(decoded.ok());
        return decoded.ok() ? *decoded : Msg{};
    }
    // The account counterpart. It keeps no size, because account messages are not counted.
    Req one_account_request() {
        std::vector<Bytes> frames = auth_out.frames();
        EXPECT_EQ(frames.size(), 1u);
        if (frames.size() != 1) return {};
        auto decoded = Req::deserialize(frames[0]);
        EXPECT_TRUE(decoded.ok());
        return decoded.ok() ? *decoded : Req{};
    }

    OutboundChannel game_out;
    OutboundChannel auth_out;
    VxGameBridge* game = nullptr;
    VxAuthBridge* auth = nullptr;
    // Payload length of the last frame taken by one_game_message; a call that finds no frame or
    // several leaves the old value.
    std::size_t last_size = 0;
};

TEST_F(BridgeTest, PayloadsAreByteExact) {
    struct Case {
        const char* name;
        std::function<void()> send;
        bool zone;  // zone channel, else account channel
        Bytes payload;
    };
    // Floats are little-endian: 1.0 is 0x3F800000 and goes out as 00 00 80 3F. A text is its
    // length and then its bytes, so "hi" is 02 68 69. In the private chat the recipient, 42 or
    // 0x2A, stands between the channel byte and the text.
    const Case cases[] = {
        {"send_position_inactive", [&] { call(*game, "send_position_inactive", {}); }, true, {0x01}},
        {"send_jump_drive(1, 2)", [&] { call(*game, "send_jump_drive", {1.0, 2.0}); }, true,
         {0x25, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40}},
        {"send_chat_global", [&] { call(*game, "send_chat_global", {"hi"}); }, true, {0x10, 0x00, 0x02, 0x68, 0x69}},
        {"send_chat_private", [&] { call(*game, "send_chat_private", {42, "hi"}); }, true,
         {0x10, 0x01, 0x2A, 0x02, 0x68, 0x69}},
        {"send_zone_login", [&] { game->send_zone_login("tok"); }, true, {0x03, 0x03, 0x74, 0x6F, 0x6B}},
        {"request_zone_list", [&] { call(*auth, "request_zone_list", {}); }, false, {0x05}},
        {"squad_leave", [&] { call(*auth, "squad_leave", {}); }, false, {0x0B}},
        {"signup", [&] { auth->signup("a", "b", "c"); }, false, {0x01, 0x01, 0x61, 0x01, 0x62, 0x01, 0x63}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        const std::vector<Bytes> one{c.payload};
        // Both channels are compared every time, so a message that also went to the wrong one
        // would fail.
        EXPECT_EQ(game_out.frames(), c.zone ? one : std::vector<Bytes>{});
        EXPECT_EQ(auth_out.frames(), c.zone ? std::vector<Bytes>{} : one);
        // Only zone messages are counted, each with its length and no prefix.
        GameBridgeCounters counters = game->take_counters();
        // Taking the counters resets them, so each row sees only its own traffic.
        EXPECT_EQ(counters.sent_bytes, c.zone ? c.payload.size() : 0u);
        EXPECT_EQ(counters.sent_messages, c.zone ? 1u : 0u);
    }
    EXPECT_TRUE(out->records().empty());
}

TEST_F(BridgeTest, ZoneConversions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const float finf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        const char* method;
        std::vector<Variant> args;
        // Gets the decoded message and picks out the fields the row is about.
        std::function<void(const Msg&)> check;
    };
    // std::get throws if the message is of another kind, so the rows using this also check the
    // kind.
    auto mine = [](const Msg& m) { return std::get<Msg::MineHit>(m.value).mine_id; };
    // The engine passes 64-bit ints and doubles while many wire fields are narrower. The rows pin
    // down that out-of-range numbers are cut to their low bits, neither clamped nor refused, and
    // that a few values have a meaning of their own, such as -1 for no missile target.
    const Case cases[] = {
        {"packed 0", "send_mine_hit", {0},
         [&](const Msg& m) {
             EXPECT_EQ(mine(m).owner.tag(), 0);
             EXPECT_EQ(mine(m).seq, 0u);
         }},
        {"packed tag 3, id 5, seq 7", "send_mine_hit", {kPacked357},
         [&](const Msg& m) {
             EXPECT_EQ(mine(m).owner.tag(), 3);
             EXPECT_EQ(mine(m).owner.id(), 5u);
             EXPECT_EQ(mine(m).seq, 7u);
         }},
        {"bits 52-63 dropped", "send_mine_hit", {kPacked357 | kHighBits},
         [&](const Msg& m) { EXPECT_EQ(mine(m), FireId::from_packed(kPacked357)); }},
        {"station id unpacked as a base id", "send_trade_buy", {kPacked357 | kHighBits, "ore", -1},
         [&](const Msg& m) {
             const auto& buy = std::get<Msg::TradeBuy>(m.value);
             EXPECT_EQ(buy.station_id, BaseId::from_packed(kPacked357));
             // The quantity is an unsigned 32-bit field, so -1 becomes 4294967295.
             EXPECT_EQ(buy.quantity, 0xFFFF'FFFFu);
         }},
        {"team -1 is 255", "send_tracker_team_change", {1, -1},
         [](const Msg& m) { EXPECT_EQ(std::get<Msg::TrackerTeamChange>(m.value).team_number, 255); }},
        {"team 256 is 0", "send_tracker_team_change", {1, 256},
         [](const Msg& m) { EXPECT_EQ(std::get<Msg::TrackerTeamChange>(m.value).team_number, 0); }},
        {"hangar slot 257 is 1", "send_equip_module", {257, "gun", std::int64_t{1} << 32 | 3, "gun1"},
         [](const Msg& m) {
             const auto& eq = std::get<Msg::EquipModule>(m.value);
             // Eight bits are kept: 257 is 256 + 1, which leaves 1.
             EXPECT_EQ(eq.hangar_slot, 1);
             // Thirty-two bits are kept: bit 32 falls away and leaves 3.
             EXPECT_EQ(eq.module_slot, 3u);
         }},
        {"score award keeps its low 32 bits", "send_tracker_score", {-1, std::int64_t{1} << 31},
         [](const Msg& m) {
             const auto& score = std::get<Msg::TrackerScore>(m.value);
             // Player ids are unsigned 64-bit, so -1 turns into the largest one.
             EXPECT_EQ(score.player_id, std::numeric_limits<std::uint64_t>::max());
             // Bit 31 survives the cut and is the sign bit of the 32-bit award, so 2147483648
             // arrives as -2147483648.
             EXPECT_EQ(score.score_award, std::numeric_limits<std::int32_t>::min());
         }},
        {"missile target -1 absent", "send_missile_fired", {7, 1.0, 2.0, 3.0, 4.0, "seeker", kPacked357, 99, -1},
         [](const Msg& m) {
             const auto& fired = std::get<Msg::MissileFired>(m.value);
             // Only the negative value is shown to mean no target; the next row has 0 arrive as a
             // real target id.
             EXPECT_EQ(fired.target_id, std::nullopt);
             EXPECT_EQ(fired.timestamp, 99u);
             EXPECT_EQ(fired.fire_id.seq, 7u);
         }},
        {"missile target 0 present", "send_missile_fired", {7, 1.0, 2.0, 3.0, 4.0, "seeker", 0, 99, 0},
         [](const Msg& m) { EXPECT_EQ(std::get<Msg::MissileFired>(m.value).target_id, std::optional<std::uint64_t>(0)); }},
        {"hit shooter type 0 is None", "send_gun_hit", {0, 5, 0, 1, 9, true, 1.0, 2.0},
         [](const Msg& m) {
             const auto& hit = std::get<Msg::GunHit>(m.value);
             // Type 0 drops the id that came with it, here 5.
             EXPECT_EQ(hit.shooter, CombatId{});
             // The target is a pair of its own: type 1 is a player, with id 9.
             EXPECT_EQ(hit.target, (CombatId{CombatId::Player{9}}));
             EXPECT_TRUE(hit.hit_shield);
         }},
        {"hit shooter type 4 is None", "send_missile_hit", {4, 5, 0, 2, kPacked357 | kHighBits, false, 1.0, 2.0},
         [](const Msg& m) {
             const auto& hit = std::get<Msg::MissileHit>(m.value);
             EXPECT_EQ(hit.shooter, CombatId{});
             // Type 2 is a station. Its id is unpacked as a base id, so the high bits are lost
             // here too.
             EXPECT_EQ(hit.target, (CombatId{CombatId::Station{BaseId::from_packed(kPacked357)}}));
         }},
        {"special shooter type 5 leaks into the id", "send_special_activation",
         {5, 6, "emp", 0, 1.0, 2.0, 3.0, 4.0},
         [](const Msg& m) {
             // The result fits a type packed in the two bits below the id: 5 | (6 << 2) is 29,
             // whose low two bits are 1, a player, and whose remaining bits are 7, the same as 6 |
             // 1. The hit calls differ: there, type 4 gives None.
             EXPECT_EQ(std::get<Msg::SpecialActivation>(m.value).shooter, (CombatId{CombatId::Player{6 | 1}}));
         }},
        {"special Ai pair", "send_special_activation", {3, 12345, "emp", 0, 1.0, 2.0, 3.0, 4.0},
         [](const Msg& m) {
             // Type 3 is an Ai, and its id arrives whole.
             EXPECT_EQ(std::get<Msg::SpecialActivation>(m.value).shooter, (CombatId{CombatId::Ai{12345}}));
         }},
        {"drones: short, non-array and long entries", "send_position",
         {1, 1.0, 2.0, 3.0, 4.0, "k", "c", 5, 6.0, 7.0, -1,
          array_of({array_of({1.0, 2.0, 3.0}), "drone", array_of({1.0, 2.0, 3.0, 4.0, 5.0})})},
         [](const Msg& m) {
             const auto& pos = std::get<Msg::Position>(m.value);
             // One drone comes out of three entries. The array of three numbers and the text are
             // skipped without an error, and the array of five gives its first four.
             EXPECT_EQ(pos.drones, (std::vector<DroneState>{{1.0f, 2.0f, 3.0f, 4.0f}}));
             // Another -1 that becomes all ones in an unsigned 32-bit field.
             EXPECT_EQ(pos.error_check, 0xFFFF'FFFFu);
             EXPECT_EQ(pos.keys, "k");
             EXPECT_EQ(pos.cloak, "c");
         }},
        {"drones: a typed array is skipped", "send_position",
         {1, 1.0, 2.0, 3.0, 4.0, "", "", 5, 6.0, 7.0, 0,
          [] {
              // It holds four floats, which would make a valid drone in an untyped array, so the
              // element type alone is why the entry is skipped.
              Array typed = Array::typed(Variant::FLOAT);
              for (double v : {1.0, 2.0, 3.0, 4.0}) typed.push_back(v);
              return array_of({typed});
          }()},
         [](const Msg& m) { EXPECT_TRUE(std::get<Msg::Position>(m.value).drones.empty()); }},
        {"empty missile list", "send_flare_retarget", {kPacked357, engine::PackedInt64Array{}},
         [](const Msg& m) {
             const auto& re = std::get<Msg::FlareRetarget>(m.value);
             // The flare id is an ordinary packed id, split in the same way as the mine's.
             EXPECT_EQ(re.flare_id, FireId::from_packed(kPacked357));
             // An empty list is accepted and sent as such.
             EXPECT_TRUE(re.missile_ids.empty());
         }},
        {"missile list in order", "send_flare_retarget", {0, engine::PackedInt64Array{kPacked357 | kHighBits, 1}},
         [](const Msg& m) {
             // Every id in the list is unpacked by itself: the first loses its high bits, and the
             // order is kept.
             EXPECT_EQ(std::get<Msg::FlareRetarget>(m.value).missile_ids,
                       (std::vector<FireId>{FireId::from_packed(kPacked357), FireId::from_packed(1)}));
         }},
        {"NaN and infinities as f32", "send_jump_drive", {nan, -inf},
         [&](const Msg& m) {
             const auto& jump = std::get<Msg::JumpDrive>(m.value);
             // NaN is not equal to itself, so an equality check could never pass.
             EXPECT_TRUE(std::isnan(jump.x));
             EXPECT_EQ(jump.y, -finf);
         }},
        {"1e300 as f32 infinity", "send_squad_base_damage", {kPacked357, 1e300},
         [&](const Msg& m) { EXPECT_EQ(std::get<Msg::SquadBaseDamage>(m.value).damage, finf); }},
        {"tracker undocked narrows its doubles", "send_tracker_undocked", {3, 0.1, -1e300, nan, 1e300},
         [&](const Msg& m) {
             const auto& un = std::get<Msg::TrackerUndocked>(m.value);
             // Comparing bits demands exactly the float nearest to 0.1, which the double 0.1 must
             // round to.
             EXPECT_EQ(std::bit_cast<std::uint32_t>(un.x), std::bit_cast<std::uint32_t>(0.1f));
             // The largest float is about 3.4e38, so 1e300 overflows to infinity and keeps its
             // sign.
             EXPECT_EQ(un.y, -finf);
             EXPECT_TRUE(std::isnan(un.heading));
             EXPECT_EQ(un.velocity, finf);
         }},
        {"tracker docked never names a station", "send_tracker_docked", {-2},
         [](const Msg& m) {
             const auto& docked = std::get<Msg::TrackerDocked>(m.value);
             // As an unsigned 64-bit number, -2 is one below the maximum.
             EXPECT_EQ(docked.player_id, std::numeric_limits<std::uint64_t>::max() - 1);
             // The call takes nothing but the player id, so the optional name stays absent.
             EXPECT_EQ(docked.station_name, std::nullopt);
         }},
        {"empty and non-ASCII texts", "send_buy_module", {"", "h\xC3\xA9lium \xE2\x9C\x93"},
         [](const Msg& m) {
             const auto& buy = std::get<Msg::BuyModule>(m.value);
             EXPECT_EQ(buy.module_type, "");
             // The text arrives as the same UTF-8 bytes, with two for the accented letter and
             // three for the check mark.
             EXPECT_EQ(buy.def_id, "h\xC3\xA9lium \xE2\x9C\x93");
         }},
        {"ship destroyed narrows each field", "send_tracker_ship_destroyed", {1, -1, 300, -5, std::int64_t{1} << 40},
         [](const Msg& m) {
             const auto& d = std::get<Msg::TrackerShipDestroyed>(m.value);
             EXPECT_EQ(d.killer_id, std::numeric_limits<std::uint64_t>::max());
             // Eight bits are kept: 300 - 256 = 44.
             EXPECT_EQ(d.veteran_level, 44);
             // The bounty is signed, so -5 stays as it is.
             EXPECT_EQ(d.total_bounty, -5);
             // 1 << 40 has no bit set in its low 32, so nothing is left of it.
             EXPECT_EQ(d.veteran_bounty, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallResult r = call(*game, c.method, c.args);
        // A refused call queues no frame, so the test stops here with the error's text.
        ASSERT_TRUE(r.error.ok()) << r.error.message;
        // Must come before the counter checks, because taking the frame is what sets last_size.
        c.check(one_game_message());
        GameBridgeCounters counters = game->take_counters();
        EXPECT_EQ(counters.sent_bytes, last_size);
        EXPECT_EQ(counters.sent_messages, 1u);
    }
    EXPECT_TRUE(out->records().empty());
}

TEST_F(BridgeTest, AccountConversions) {
    struct Case {
        const char* name;
        const char* method;
        std::vector<Variant> args;
        Req expected;
    };
    // The two money calls differ in width. A bounty is cut to a signed 32-bit number, so
    // 5000000000 - 4294967296 leaves 705032704, while a transfer carries the same amount in full.
    // Target and zone ids go out as unsigned 64-bit numbers.
    const Case cases[] = {
        {"bounty keeps the low 32 bits", "add_bounty", {1, (std::int64_t{1} << 32) + 7}, Req::AddBounty{1, 7}},
        {"negative bounty", "add_bounty", {1, -3}, Req::AddBounty{1, -3}},
        {"five billion", "add_bounty", {1, 5'000'000'000LL}, Req::AddBounty{1, 705'032'704}},
        {"target -1 as u64", "transfer_funds", {-1, -1}, Req::TransferFunds{0xFFFF'FFFF'FFFF'FFFFULL, -1}},
        {"amount keeps 64 bits", "transfer_funds", {2, 5'000'000'000LL}, Req::TransferFunds{2, 5'000'000'000LL}},
        {"zone id", "request_zone_token", {-9}, Req::RequestZoneToken{static_cast<std::uint64_t>(-9)}},
        {"change password in parameter order", "change_password", {"u", "old", "new", "e@x"},
         Req::ChangePassword{"u", "old", "new", "e@x"}},
        {"empty texts", "squad_join", {"", ""}, Req::SquadJoin{"", ""}},
        {"leaderboard", "request_leaderboard", {"kills"}, Req::RequestLeaderboard{"kills"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallResult r = call(*auth, c.method, c.args);
        ASSERT_TRUE(r.error.ok()) << r.error.message;
        // The whole request is compared, so a swapped or extra field would fail as well.
        EXPECT_EQ(one_account_request(), c.expected);
    }
    // A direct C++ call, not one through the binding. The bridge sends the name as given and does
    // not change its case.
    auth->login("pilot", "pw");
    EXPECT_EQ(one_account_request(), (Req{Req::Login{"pilot", "pw"}}));
    EXPECT_TRUE(out->records().empty());
    // The game bridge's counter does not move for account traffic.
    EXPECT_EQ(game->sent_messages(), 0u);
}

TEST_F(BridgeTest, ADroneWithAnIntFailsTheWholeCall) {
    // The first drone is valid and the second starts with the int 1 where a float belongs. A short
    // or non-array entry is merely skipped, but a wrong number type inside an entry of sufficient
    // length fails the call.
    CallResult r = call(*game, "send_position",
                        {1, 1.0, 2.0, 3.0, 4.0, "", "", 5, 6.0, 7.0, 0,
                         array_of({array_of({1.0, 2.0, 3.0, 4.0}), array_of({1, 2.0, 3.0, 4.0})})});
    // Not INVALID_ARGUMENT: the argument is an array, as the method wants, so the binding lets the
    // call in and the failure arises while the method reads the entries.
    EXPECT_EQ(r.error.kind, engine::CallError::METHOD_FAILED);
    EXPECT_THAT(out->errors(), testing::ElementsAre(testing::AllOf(testing::StartsWith("VxGameBridge::send_position: "),
                                                                   testing::HasSubstr("expected float, got int"))));
    // The valid first drone is not sent by itself. The failure comes before anything is queued or
    // counted.
    EXPECT_TRUE(game_out.frames().empty());
    EXPECT_EQ(game->sent_bytes(), 0u);
    EXPECT_EQ(game->sent_messages(), 0u);
}

}  // namespace
}  // namespace vx::test
