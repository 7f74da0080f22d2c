#pragma once

#include <cstdint>
#include <variant>

namespace vx {

// Plain ids: each names one thing by an unsigned 64-bit value that carries
// no further meaning inside the core. They are aliases rather than distinct
// types because the wire, the engine boundary and the zone state all treat
// them as bare 64-bit numbers and never combine them arithmetically.
using PlayerId = std::uint64_t;
using SquadId = std::uint64_t;
using ZoneId = std::uint64_t;

// Who owns a placed or fired object. The alternatives are in tag order
// (0 None, 1 Player, 2 Squad, 3 Zone): the variant index is the tag that the
// packed form and the wire form carry.
struct IdOwner {
    struct None {
        bool operator==(const None&) const = default;
    };
    struct Player {
        PlayerId id = 0;
        bool operator==(const Player&) const = default;
    };
    struct Squad {
        SquadId id = 0;
        bool operator==(const Squad&) const = default;
    };
    struct Zone {
        ZoneId id = 0;
        bool operator==(const Zone&) const = default;
    };

    std::variant<None, Player, Squad, Zone> value;

    // The owner tag, 0..3.
    std::uint8_t tag() const { return static_cast<std::uint8_t>(value.index()); }
    // The owner's id; 0 for None.
    std::uint64_t id() const;
    // The owner of a tag and an id; the id is ignored for tag 0, and a tag
    // above 3 gives None.
    static IdOwner from_tag(std::uint8_t tag, std::uint64_t id);

    bool operator==(const IdOwner&) const = default;
};

// The id of a placed object (a station, a squad base, a meteor): its owner
// and its number within that owner.
//
// Packed form, used at the engine boundary: owner tag in bits 0-1, the low
// 18 bits of the owner id in bits 2-19, seq in bits 20-51, zero above.
struct BaseId {
    IdOwner owner;
    std::uint32_t seq = 0;

    std::uint64_t to_packed() const;
    // Every 64-bit value gives an id: bits 52-63 are ignored, and so are
    // the owner-id bits when the tag is 0.
    static BaseId from_packed(std::uint64_t packed);

    bool operator==(const BaseId&) const = default;
};

// The id of a fired or dropped object (projectiles, mines, flares, cargo
// crates). Same shape and packed form as BaseId, kept as a type of its own.
struct FireId {
    IdOwner owner;
    std::uint32_t seq = 0;

    std::uint64_t to_packed() const;
    static FireId from_packed(std::uint64_t packed);

    // Field-by-field comparison with a BaseId (same owner variant and id,
    // same seq): how a station's projectiles are matched to the station.
    bool matches(const BaseId& base) const { return owner == base.owner && seq == base.seq; }

    bool operator==(const FireId&) const = default;
};

// Who shoots or is hit. The alternatives are in kind order (0 None,
// 1 Player, 2 Station, 3 Ai).
//
// At the engine boundary a CombatId travels as a pair of signed 64-bit
// integers (type, id) where a station's id is its packed BaseId, or packed
// into one value as (pair id << 2) | type, which loses the top two bits of a
// Player or Ai id.
struct CombatId {
    struct None {
        bool operator==(const None&) const = default;
    };
    struct Player {
        PlayerId id = 0;
        bool operator==(const Player&) const = default;
    };
    struct Station {
        BaseId base;
        bool operator==(const Station&) const = default;
    };
    struct Ai {
        std::uint64_t id = 0;
        bool operator==(const Ai&) const = default;
    };

    std::variant<None, Player, Station, Ai> value;

    // The kind, 0..3: the type half of the engine pair.
    std::int64_t pair_type() const { return static_cast<std::int64_t>(value.index()); }
    // The id half of the engine pair: the Player or Ai id (same 64 bits), the
    // packed BaseId of a Station, 0 for None.
    std::int64_t pair_id() const;
    // Type 1 Player, 2 Station (id unpacked as a BaseId), 3 Ai; every other
    // type, negative ones included, gives None whatever the id.
    static CombatId from_pair(std::int64_t type, std::int64_t id);

    std::uint64_t to_packed() const;
    // Kind from bits 0-1, the rest (value >> 2) is the id or, for a Station,
    // the packed BaseId.
    static CombatId from_packed(std::uint64_t packed);

    bool operator==(const CombatId&) const = default;
};

}  // namespace vx
