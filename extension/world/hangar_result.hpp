#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vx {

// The one pending account or hangar outcome that the screens wait for.
// Writing a new value replaces the pending one. A screen takes it (leaving
// it empty) and puts a kind it does not handle back unchanged, so the screen
// that does handle it still finds it.
//
// Each kind has a fixed number, the one the screens switch on: 2 to 13 for
// the outcomes, 14 for empty (0 and 1 are unused). The variant keeps the
// empty value first so that a default HangarResult is empty.
struct HangarResult {
    struct Empty {
        bool operator==(const Empty&) const = default;
    };
    struct ZoneJoinDenied {
        std::string reason;
        bool operator==(const ZoneJoinDenied&) const = default;
    };
    struct Banned {
        std::string reason;
        bool operator==(const Banned&) const = default;
    };
    struct PasswordChanged {
        bool operator==(const PasswordChanged&) const = default;
    };
    struct PasswordChangeFailed {
        bool operator==(const PasswordChangeFailed&) const = default;
    };
    struct HangarAck {
        std::uint32_t value = 0;
        bool operator==(const HangarAck&) const = default;
    };
    struct ServerError {
        std::string text;
        bool operator==(const ServerError&) const = default;
    };
    struct LoginFailed {
        std::string reason;
        bool operator==(const LoginFailed&) const = default;
    };
    struct ZoneWelcome {
        std::uint64_t player_id = 0;
        std::uint64_t second = 0;  // passed on unread; the screens interpret it
        bool operator==(const ZoneWelcome&) const = default;
    };
    struct HangarDone {
        bool operator==(const HangarDone&) const = default;
    };
    struct SlotSet {
        std::string ship_def_id;
        std::int64_t slot = 0;
        std::int64_t funds = 0;
        bool operator==(const SlotSet&) const = default;
    };
    struct SlotCleared {
        std::uint8_t slot = 0;
        std::int64_t amount = 0;  // passed on unread
        std::int64_t funds = 0;
        bool operator==(const SlotCleared&) const = default;
    };
    struct SlotSelected {
        std::uint8_t slot = 0;
        std::int64_t amount = 0;  // passed on unread
        std::int64_t funds = 0;
        bool operator==(const SlotSelected&) const = default;
    };

    using Value = std::variant<Empty, ZoneJoinDenied, Banned, PasswordChanged, PasswordChangeFailed,
                               HangarAck, ServerError, LoginFailed, ZoneWelcome, HangarDone, SlotSet,
                               SlotCleared, SlotSelected>;

    static constexpr int kEmptyNumber = 14;

    Value value;

    HangarResult() = default;
    template <class Kind>
        requires(!std::is_same_v<std::decay_t<Kind>, HangarResult> &&
                 std::is_constructible_v<Value, Kind>)
    HangarResult(Kind kind) : value(std::move(kind)) {}  // NOLINT: a kind is a result

    bool is_empty() const { return std::holds_alternative<Empty>(value); }
    // The kind's number: 2 to 13, or 14 when empty.
    int number() const;
    // Moves the value out and leaves this one empty.
    HangarResult take();

    template <class Kind>
    const Kind* get_if() const {
        return std::get_if<Kind>(&value);
    }

    bool operator==(const HangarResult&) const = default;
};

}  // namespace vx
