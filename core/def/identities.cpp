/*
 * Converts object owners, object ids and combat ids to and from plain integers for the engine
 * boundary. BaseId and FireId go through the same bit helpers, so their layouts stay identical.
 * CombatId builds on them: the id half of a Station is its packed BaseId, in the pair form as well
 * as in the single value. The switches use the variant index as the tag, so the order of
 * alternatives in the header and the case numbers here must change together.
 */
#include "core/def/identities.hpp"

namespace vx {

namespace {

constexpr std::uint64_t kOwnerIdMask = 0x3FFFF;  // 18 bits
constexpr int kOwnerIdShift = 2;
constexpr int kSeqShift = 20;

// Player 5 with seq 3 gives 1 | 5 << 2 | 3 << 20 = 3145749. The mask keeps a large owner id out of
// the seq bits, so an owner id survives the round trip only below 262144. seq is widened first
// because a 32-bit shift by 20 would drop its upper 20 bits.
std::uint64_t pack_object(const IdOwner& owner, std::uint32_t seq) {
    return static_cast<std::uint64_t>(owner.tag()) |
           ((owner.id() & kOwnerIdMask) << kOwnerIdShift) |
           (static_cast<std::uint64_t>(seq) << kSeqShift);
}

IdOwner unpack_owner(std::uint64_t packed) {
    return IdOwner::from_tag(static_cast<std::uint8_t>(packed & 3u),
                             (packed >> kOwnerIdShift) & kOwnerIdMask);
}

std::uint32_t unpack_seq(std::uint64_t packed) {
    // The narrowing cast keeps bits 20-51 and discards whatever lies above them.
    return static_cast<std::uint32_t>(packed >> kSeqShift);
}

}  // namespace

std::uint64_t IdOwner::id() const {
    switch (value.index()) {
        case 1:
            return std::get<Player>(value).id;
        case 2:
            return std::get<Squad>(value).id;
        case 3:
            return std::get<Zone>(value).id;
        default:
            return 0;
    }
}

IdOwner IdOwner::from_tag(std::uint8_t tag, std::uint64_t id) {
    switch (tag) {
        case 1:
            return IdOwner{Player{id}};
        case 2:
            return IdOwner{Squad{id}};
        case 3:
            return IdOwner{Zone{id}};
        default:
            return IdOwner{None{}};
    }
}

std::uint64_t BaseId::to_packed() const {
    return pack_object(owner, seq);
}

BaseId BaseId::from_packed(std::uint64_t packed) {
    return BaseId{unpack_owner(packed), unpack_seq(packed)};
}

std::uint64_t FireId::to_packed() const {
    return pack_object(owner, seq);
}

FireId FireId::from_packed(std::uint64_t packed) {
    return FireId{unpack_owner(packed), unpack_seq(packed)};
}

std::int64_t CombatId::pair_id() const {
    std::uint64_t id = 0;
    switch (value.index()) {
        case 1:
            id = std::get<Player>(value).id;
            break;
        case 2:
            id = std::get<Station>(value).base.to_packed();
            break;
        case 3:
            id = std::get<Ai>(value).id;
            break;
        default:
            break;
    }
    // Ids from 2^63 up come out negative here; from_pair casts them back to the same bits.
    return static_cast<std::int64_t>(id);
}

CombatId CombatId::from_pair(std::int64_t type, std::int64_t id) {
    const auto bits = static_cast<std::uint64_t>(id);
    switch (type) {
        case 1:
            return CombatId{Player{bits}};
        case 2:
            return CombatId{Station{BaseId::from_packed(bits)}};
        case 3:
            return CombatId{Ai{bits}};
        default:
            return CombatId{None{}};
    }
}

std::uint64_t CombatId::to_packed() const {
    // Player 5 becomes 5 << 2 | 1 = 21. A packed BaseId fills at most 52 bits, so a Station loses
    // nothing in the shift.
    return (static_cast<std::uint64_t>(pair_id()) << 2) | static_cast<std::uint64_t>(pair_type());
}

CombatId CombatId::from_packed(std::uint64_t packed) {
    const std::uint64_t rest = packed >> 2;
    // The mask leaves only 0 to 3, so the default case is kind 0 alone, whereas from_pair can be
    // handed any 64-bit type.
    switch (packed & 3u) {
        case 1:
            return CombatId{Player{rest}};
        case 2:
            return CombatId{Station{BaseId::from_packed(rest)}};
        case 3:
            return CombatId{Ai{rest}};
        default:
            return CombatId{None{}};
    }
}

}  // namespace vx
