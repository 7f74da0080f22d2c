// Decoding a realistic stream of zone frames, and encoding the position
// report the client sends every 50 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "core/protocol/client_msg.hpp"
#include "core/protocol/server_msg.hpp"
#include "core/protocol/wire_writer.hpp"

namespace {

using vx::ServerMsg;

// Frames laid end to end in one buffer, with their bounds.
struct FrameStream {
    // Owns the storage that the spans in frames point into. Changing this buffer after build, or
    // copying the struct and dropping the original, would leave those spans dangling.
    std::vector<std::uint8_t> bytes;
    std::vector<std::span<const std::uint8_t>> frames;

    // Expects a fresh stream: bytes is replaced but frames is appended to, so spans from an
    // earlier call would stay in the list and point at the old buffer.
    void build(const std::vector<ServerMsg>& messages, int repeats) {
        // Only offsets are kept while writing, because the buffer may move as it grows. The spans
        // are made once the bytes have reached their final place.
        std::vector<std::size_t> ends;
        vx::WireWriter writer;
        for (int r = 0; r < repeats; ++r) {
            for (const auto& msg : messages) {
                msg.serialize_into(writer);
                // The writer is not cleared between messages, so its size is the running end
                // offset. Messages of 10 and 7 bytes give the ends 10 and 17, which the second
                // loop turns into the ranges 0 to 10 and 10 to 17.
                ends.push_back(writer.size());
            }
        }
        bytes = writer.take_bytes();
        std::size_t start = 0;
        for (const std::size_t end : ends) {
            frames.emplace_back(bytes.data() + start, end - start);
            start = end;
        }
    }
};

// Names a shot by the player who owns it and a sequence number, so calls with equal arguments give
// the same id. That is how a hit refers to its shot.
vx::FireId shot(std::uint64_t player, std::uint32_t seq) {
    return vx::FireId{vx::IdOwner{vx::IdOwner::Player{player}}, seq};
}

ServerMsg position(std::uint64_t player, float x) {
    ServerMsg::Position p;
    p.player_id = player;
    p.x = x;
    p.y = 2400.5f;
    p.heading = 1.25f;
    p.velocity = 180.0f;
    p.keys = "SUL";
    p.timestamp = 1'700'000'123'456ull;
    return p;
}

ServerMsg gun_hit(std::uint64_t shooter, std::uint64_t target, std::uint32_t seq) {
    return ServerMsg::GunHit{vx::CombatId{vx::CombatId::Player{shooter}},
                             shot(shooter, seq),
                             vx::CombatId{vx::CombatId::Player{target}},
                             true,
                             35.5f,
                             120.0f};
}

// The mix a busy zone sends: mostly position reports, then shots and hits,
// now and then a chat line.
std::vector<ServerMsg> zone_mix() {
    std::vector<ServerMsg> mix;
    // Twelve players, 100001 to 100012, each at its own x from 1001 to 1012.
    for (std::uint64_t p = 1; p <= 12; ++p)
        mix.push_back(position(100000 + p, 1000.0f + static_cast<float>(p)));
    // Four shots by player 100003, with the sequence numbers 4000 to 4003.
    for (std::uint32_t s = 0; s < 4; ++s) {
        ServerMsg::GunFired fired;
        fired.shooter = vx::CombatId{vx::CombatId::Player{100003}};
        fired.x = 1200.0f;
        fired.y = 800.0f;
        fired.velocity = 900.0f;
        fired.rotation = -0.5f;
        fired.gun_type = "laser_cannon";
        fired.fire_id = shot(100003, 4000 + s);
        fired.timestamp = 1'700'000'123'456ull;
        mix.push_back(fired);
    }
    // The hits repeat the ids of the first three shots; the fourth shot, 4003, hits nothing. With
    // the chat line the mix holds 20 messages.
    for (std::uint32_t s = 0; s < 3; ++s) mix.push_back(gun_hit(100003, 100007, 4000 + s));
    mix.push_back(
        ServerMsg::Chat{100005, vx::ChatChannel{}, "anyone up for a run to the outer belt?"});
    return mix;
}

// Messages without strings: hits, undocking, clock replies, ship stats,
// mines, removals.
std::vector<ServerMsg> string_free_mix() {
    std::vector<ServerMsg> mix;
    for (std::uint32_t s = 0; s < 4; ++s) mix.push_back(gun_hit(100003, 100007, 4000 + s));
    // Covers what the gun hits do not: a computer-controlled shooter and a false flag.
    mix.push_back(ServerMsg::MissileHit{vx::CombatId{vx::CombatId::Ai{5001}}, shot(5001, 77),
                                        vx::CombatId{vx::CombatId::Player{100007}}, false, 0.0f,
                                        55.0f});
    mix.push_back(ServerMsg::TrackerUndocked{100009, 2500.0f, 2500.0f, 0.0f, 0.0f});
    mix.push_back(ServerMsg::TimeSyncReply{1'234'567ull, 1'700'000'123'456ull});
    mix.push_back(ServerMsg::ShipStats{100007, 35.5f, 200.0f, 120.0f});
    mix.push_back(ServerMsg::MineHit{shot(100004, 12)});
    mix.push_back(ServerMsg::DebrisRemoved{88});
    // A squad as owner adds another kind of owner id. The mix ends at 11 messages, four of them
    // gun hits.
    mix.push_back(ServerMsg::SquadBaseRemoved{vx::BaseId{vx::IdOwner{vx::IdOwner::Squad{12}}, 3}});
    return mix;
}

// One iteration decodes the whole stream, not a single frame. Each span covers exactly one
// message, so the decoder never has to look for a boundary.
void decode_stream(benchmark::State& state, const FrameStream& stream) {
    std::size_t failures = 0;
    for (auto _ : state) {
        for (const auto frame : stream.frames) {
            auto msg = ServerMsg::deserialize(frame);
            // Failures are counted and reported after the loop, so a bad frame spoils the result
            // visibly without adding error handling to the timed part.
            failures += msg.ok() ? 0 : 1;
            benchmark::DoNotOptimize(msg);
        }
    }
    if (failures != 0) state.SkipWithError("a frame failed to decode");
    // Totals over all iterations, from which the library derives bytes and frames per second.
    // Those rates stay comparable between streams of different length.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.bytes.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * stream.frames.size()));
}

void BM_DecodeZoneStream(benchmark::State& state) {
    FrameStream stream;
    // Fifty repeats of the 20 messages make 1,000 frames per iteration.
    stream.build(zone_mix(), 50);
    decode_stream(state, stream);
}
BENCHMARK(BM_DecodeZoneStream);

void BM_DecodeStringFreeStream(benchmark::State& state) {
    FrameStream stream;
    // A hundred repeats of the 11 messages make 1,100 frames, so compare the two streams by their
    // rates, not by the time of an iteration.
    stream.build(string_free_mix(), 100);
    decode_stream(state, stream);
}
BENCHMARK(BM_DecodeStringFreeStream);

// The drones, the cloak and the old sector are not set and keep their defaults.
vx::ClientMsg position_report() {
    vx::ClientMsg::Position p;
    p.player_id = 100003;
    p.x = 1234.5f;
    p.y = 2400.25f;
    p.heading = 1.25f;
    p.velocity = 180.0f;
    p.keys = "SUL";
    p.timestamp = 1'700'000'123'456ull;
    return p;
}

// The whole serialize call, a fresh byte list each time, as the bridge sends it.
void BM_EncodePosition(benchmark::State& state) {
    const vx::ClientMsg msg = position_report();
    for (auto _ : state) {
        auto bytes = msg.serialize();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EncodePosition);

// Into a writer whose storage is kept between reports.
void BM_EncodePositionReusedWriter(benchmark::State& state) {
    const vx::ClientMsg msg = position_report();
    vx::WireWriter writer;
    for (auto _ : state) {
        // serialize_into appends, so without this the buffer would grow by one report in every
        // iteration.
        writer.clear();
        msg.serialize_into(writer);
        benchmark::DoNotOptimize(writer.bytes().data());
    }
}
BENCHMARK(BM_EncodePositionReusedWriter);

}  // namespace

BENCHMARK_MAIN();
