/*
 * Defines the value that carries one world request of any kind: a small record struct per kind and
 * a variant that holds exactly one of them. The sender builds the matching record, wraps it in a
 * command, and the receiver picks its action from the alternative that is held. Equality is
 * defaulted at both levels, so two commands are equal only when they hold the same alternative and
 * all its fields match. The order of the variant's list is part of the contract, because the kind
 * number is derived from it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace vx {

// One network request of the world, queued in its outbox until the network
// client takes the whole list at its next frame and sends each record, in
// order, as a connect call or one client message. The variant index is the
// request's kind number (0 to 16).
struct WorldCommand {
    // As the first alternative this is also what a default-constructed command holds: an empty
    // host and port 0.
    struct ConnectGame {
        std::string host;
        std::int64_t port = 0;
        bool operator==(const ConnectGame&) const = default;
    };
    struct ZoneLogin {
        std::string token;
        bool operator==(const ZoneLogin&) const = default;
    };
    struct BuyShip {
        std::string ship_def_id;
        // Eight bits wide, so a larger index has to be range-checked before it is stored: 256
        // would wrap to 0.
        std::uint8_t slot = 0;
        bool operator==(const BuyShip&) const = default;
    };
    struct SellShip {
        std::uint8_t slot = 0;
        bool operator==(const SellShip&) const = default;
    };
    struct SwapSlot {
        std::uint8_t slot = 0;
        bool operator==(const SwapSlot&) const = default;
    };
    struct Docked {
        std::string station_def_id;  // empty when no station with the id is known
        std::uint64_t player_id = 0;
        bool operator==(const Docked&) const = default;
    };
    struct Undocked {
        std::uint64_t player_id = 0;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        float velocity = 0.0f;
        bool operator==(const Undocked&) const = default;
    };
    // A position report without its drone list.
    struct Position {
        std::uint64_t player_id = 0;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        float velocity = 0.0f;
        std::string keys;
        std::string cloak;
        std::uint64_t timestamp = 0;
        float old_sector_x = 0.0f;
        float old_sector_y = 0.0f;
        std::uint32_t error_check = 0;
        bool operator==(const Position&) const = default;
    };
    struct TeamChange {
        std::uint64_t player_id = 0;
        std::uint8_t team = 0;
        bool operator==(const TeamChange&) const = default;
    };
    struct ShipChange {
        std::string ship_def_id;
        std::uint64_t player_id = 0;
        bool operator==(const ShipChange&) const = default;
    };
    struct BuyModule {
        std::string module_type;
        std::string def_id;
        bool operator==(const BuyModule&) const = default;
    };
    struct SellModule {
        std::string module_type;
        std::string def_id;
        bool operator==(const SellModule&) const = default;
    };
    struct EquipModule {
        std::uint8_t hangar_slot = 0;
        std::string module_type;
        std::uint32_t module_slot = 0;
        std::string def_id;
        bool operator==(const EquipModule&) const = default;
    };
    struct UnequipModule {
        // Names the place only. Unlike EquipModule it carries no def_id, so the record does not
        // tell which module is taken out.
        std::uint8_t hangar_slot = 0;
        std::string module_type;
        std::uint32_t module_slot = 0;
        bool operator==(const UnequipModule&) const = default;
    };
    struct TradePrices {
        std::uint64_t station_id = 0;  // packed station id
        bool operator==(const TradePrices&) const = default;
    };
    struct TradeBuy {
        std::uint64_t station_id = 0;
        std::string trade_good_id;
        std::uint32_t quantity = 0;
        bool operator==(const TradeBuy&) const = default;
    };
    struct TradeSell {
        std::uint64_t station_id = 0;
        std::string trade_good_id;
        std::uint32_t quantity = 0;
        bool operator==(const TradeSell&) const = default;
    };

    using Value = std::variant<ConnectGame, ZoneLogin, BuyShip, SellShip, SwapSlot, Docked, Undocked,
                               Position, TeamChange, ShipChange, BuyModule, SellModule, EquipModule,
                               UnequipModule, TradePrices, TradeBuy, TradeSell>;
    // Catches an alternative added or removed without updating the count, but not two that are
    // swapped. A swap still compiles and silently renumbers both kinds.
    static_assert(std::variant_size_v<Value> == 17, "one alternative per request kind");

    Value value;

    // Follows the list position, for example 0 for ConnectGame, 7 for Position and 16 for
    // TradeSell. New kinds belong at the end so that the existing numbers stay put.
    std::size_t kind() const { return value.index(); }
    bool operator==(const WorldCommand&) const = default;
};

}  // namespace vx
