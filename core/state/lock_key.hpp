#pragma once

#include <cstdint>

namespace vx {

// A lock key names a lock target in 32 bits: a ship by the low 32 bits of
// its id, a station by its seq with the top bit set.
inline constexpr std::uint32_t kStationLockBit = 0x8000'0000u;

constexpr std::uint32_t ship_lock_key(std::uint64_t ship_id) {
    return static_cast<std::uint32_t>(ship_id);
}
constexpr std::uint32_t station_lock_key(std::uint32_t station_seq) {
    return station_seq | kStationLockBit;
}

}  // namespace vx
