#include "core/state/position_buffer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/util/math.hpp"

namespace vx {

// The samples in chronological order, oldest first: `size` entries starting
// at `base`, the i-th of them at base[(first + i) mod size].
struct PositionBuffer::Window {
    const PositionSample* base = nullptr;
    std::size_t size = 0;
    std::size_t first = 0;

    const PositionSample& operator[](std::size_t i) const {
        const std::size_t at = first + i;
        return base[at < size ? at : at - size];
    }
};

namespace {

constexpr std::uint64_t kRingMask = PositionBuffer::kCapacity - 1;

PositionSample interpolate(const PositionSample& prev, const PositionSample& next,
                           std::uint64_t t) {
    const float elapsed = static_cast<float>(t - prev.time_ms);
    const float span = static_cast<float>(next.time_ms - prev.time_ms);
    const float f = std::min(1.0f, elapsed / span);
    // The heading difference is wrapped so that the ship turns the short way
    // round; the result itself is left unwrapped. wrap_angle also keeps an
    // infinite or enormous reported angle from looping forever.
    const float turn = wrap_angle(next.angle - prev.angle);
    PositionSample out;
    out.x = prev.x + (next.x - prev.x) * f;
    out.y = prev.y + (next.y - prev.y) * f;
    out.angle = prev.angle + turn * f;
    out.speed = prev.speed + (next.speed - prev.speed) * f;
    out.time_ms = t;
    return out;
}

// Dead reckoning from the newest sample; deliberately unbounded in time.
PositionSample extrapolate(const PositionSample& newest, std::uint64_t t) {
    const float seconds = static_cast<float>(t - newest.time_ms) / 1000.0f;
    PositionSample out = newest;
    out.x = newest.x + std::cos(newest.angle) * newest.speed * seconds;
    out.y = newest.y + std::sin(newest.angle) * newest.speed * seconds;
    out.time_ms = t;
    return out;
}

}  // namespace

PositionBuffer::PositionBuffer() {
    samples.reserve(kCapacity);
}

bool PositionBuffer::consistent() const {
    const std::size_t len = samples.size();
    if (len < kCapacity) return count == len && head == (len == 0 ? 0 : len - 1);
    return len == kCapacity && count == kCapacity && head < kCapacity;
}

PositionBuffer::Window PositionBuffer::window() const {
    if (consistent()) {
        const std::size_t first =
            count == kCapacity ? static_cast<std::size_t>((head + 1) & kRingMask) : 0;
        return Window{samples.data(), samples.size(), first};
    }
    const std::size_t kept = std::min(samples.size(), kCapacity);
    return Window{samples.data() + (samples.size() - kept), kept, 0};
}

std::uint64_t PositionBuffer::push(const PositionSample& sample) {
    if (!consistent()) {
        const std::size_t kept = std::min(samples.size(), kCapacity);
        samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(kept));
        count = kept;
        head = kept == 0 ? 0 : kept - 1;
    }
    if (count < kCapacity) {
        // A decoded buffer may have been sized to its contents only.
        if (samples.capacity() < kCapacity) samples.reserve(kCapacity);
        samples.push_back(sample);
        head = samples.size() - 1;
        count = samples.size();
    } else {
        head = (head + 1) & kRingMask;
        samples[static_cast<std::size_t>(head)] = sample;
        count = kCapacity;
    }
    return count;
}

std::optional<PositionSample> PositionBuffer::sample_at(std::uint64_t t) const {
    const Window w = window();
    if (w.size == 0) return std::nullopt;
    // The first sample, oldest first, later than t. The window is the
    // stretch from `first` to the end of the storage followed by the one
    // from its start, each scanned as a plain run (every tick samples the
    // history of every ship).
    const std::size_t tail = w.size - w.first;
    std::size_t later = 0;
    while (later < tail && w.base[w.first + later].time_ms <= t) ++later;
    if (later == tail) {
        std::size_t wrapped = 0;
        while (wrapped < w.first && w.base[wrapped].time_ms <= t) ++wrapped;
        later = tail + wrapped;
    }
    if (later == w.size) return extrapolate(w[w.size - 1], t);
    if (later == 0) return w[0];
    return interpolate(w[later - 1], w[later], t);
}

std::optional<PositionSample> PositionBuffer::sample_delayed(std::uint64_t now,
                                                             std::uint64_t delay) const {
    const Window w = window();
    if (w.size == 0) return std::nullopt;
    const PositionSample& oldest = w[0];
    const std::uint64_t reach = oldest.time_ms > std::numeric_limits<std::uint64_t>::max() - delay
                                    ? std::numeric_limits<std::uint64_t>::max()
                                    : oldest.time_ms + delay;
    if (now < reach) return oldest;
    return sample_at(now - delay);
}

}  // namespace vx
