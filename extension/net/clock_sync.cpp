#include "extension/net/clock_sync.hpp"

#include <algorithm>

#include "core/protocol/client_msg.hpp"
#include "engine/object/borrow_guard.hpp"
#include "engine/os/time.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/window.hpp"
#include "engine/variant/variant.hpp"
#include "extension/net/game_bridge.hpp"
#include "extension/root_child.hpp"

namespace vx {

namespace {

std::uint64_t now_ms() { return engine::Time::get_singleton()->get_ticks_msec(); }

}  // namespace

void VxClockSync::_process(double delta) {
    countdown_ -= engine::detail::narrow_to_float(delta);
    // Written so that a NaN countdown also waits.
    if (!(countdown_ <= 0.0f)) return;
    // The overshoot is dropped: requests come 2.0 s apart plus the rest of
    // the frame in which the countdown ran out.
    countdown_ = kRequestInterval;
    const std::uint64_t now = now_ms();

    auto* bridge = root_child<VxGameBridge>(*this, "GameBridge");
    if (!bridge) return;
    engine::borrow_mut(*bridge)->send(ClientMsg::TimeSyncRequest{now});
}

void VxClockSync::record_sample(std::uint64_t send_ms, std::uint64_t server_ms) {
    const std::uint64_t now = now_ms();
    // The server's clock minus the midpoint of the round trip, each half
    // rounded down on its own so that the sum cannot overflow.
    const auto offset = static_cast<std::int64_t>(server_ms - send_ms / 2 - now / 2);
    const std::uint64_t round_trip = now >= send_ms ? now - send_ms : 0;

    offsets_[next_slot_] = offset;
    round_trips_[next_slot_] = round_trip;
    next_slot_ = (next_slot_ + 1) % kSamples;
    if (sample_count_ < kSamples) ++sample_count_;
    const std::size_t n = sample_count_;

    std::array<std::int64_t, kSamples> sorted = offsets_;
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n));
    if (n % 2 == 1) {
        median_offset_ = sorted[(n - 1) / 2];
    } else {
        // Sum in wrapping u64, then halve as signed, truncating toward zero:
        // -3 and 0 give -1.
        const std::uint64_t sum =
            static_cast<std::uint64_t>(sorted[n / 2 - 1]) + static_cast<std::uint64_t>(sorted[n / 2]);
        median_offset_ = static_cast<std::int64_t>(sum) / 2;
    }

    std::uint64_t total = 0;
    for (std::size_t i = 0; i < n; ++i) total += round_trips_[i];
    mean_round_trip_ms_ = static_cast<double>(total) / static_cast<double>(n);
}

void VxClockSync::_bind_methods(engine::ClassBuilder<VxClockSync>& c) {
    c.virtual_method("_process", &VxClockSync::_process, {"delta"});
}

}  // namespace vx
