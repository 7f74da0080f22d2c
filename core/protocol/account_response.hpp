#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/def/identities.hpp"
#include "core/protocol/identity_wire.hpp"
#include "core/protocol/leaderboard_entry.hpp"
#include "core/protocol/player_account.hpp"
#include "core/protocol/squad_member.hpp"
#include "core/protocol/squad_treaties.hpp"
#include "core/protocol/wire_fields.hpp"
#include "core/protocol/wire_result.hpp"
#include "core/protocol/wire_writer.hpp"
#include "core/protocol/zone_entry.hpp"

namespace vx {

// The alternatives of AccountResponse, declared ahead of it so that they are complete
// types, default member values included, when its variant is formed.
struct AccountResponseAlternatives {
    struct LoginOk {  // 0
        std::uint64_t player_id = 0;
        PlayerAccount account;
        std::uint64_t session_timestamp = 0;
        VX_WIRE_RECORD(LoginOk, player_id, account, session_timestamp)
    };
    struct LoginFailed {  // 1
        std::string reason;
        VX_WIRE_RECORD(LoginFailed, reason)
    };
    struct AccountCreated {  // 2
        VX_WIRE_RECORD(AccountCreated)
    };
    struct NameExists {  // 3
        VX_WIRE_RECORD(NameExists)
    };
    struct PasswordChanged {  // 4
        VX_WIRE_RECORD(PasswordChanged)
    };
    struct PasswordChangeFailed {  // 5
        VX_WIRE_RECORD(PasswordChangeFailed)
    };
    struct ForgotPasswordSent {  // 6
        std::uint32_t emails_sent = 0;
        VX_WIRE_RECORD(ForgotPasswordSent, emails_sent)
    };
    struct Banned {  // 7
        std::string duration;
        VX_WIRE_RECORD(Banned, duration)
    };
    struct SaveOk {  // 8
        std::uint64_t new_timestamp = 0;
        VX_WIRE_RECORD(SaveOk, new_timestamp)
    };
    struct ZoneList {  // 9
        std::vector<ZoneEntry> zones;
        VX_WIRE_RECORD(ZoneList, zones)
    };
    struct Leaderboard {  // 10
        std::string category;
        std::vector<LeaderboardEntry> entries;
        VX_WIRE_RECORD(Leaderboard, category, entries)
    };
    struct TransferFundsOk {  // 11
        std::uint64_t target_id = 0;
        std::int64_t amount = 0;
        std::int64_t new_funds = 0;
        VX_WIRE_RECORD(TransferFundsOk, target_id, amount, new_funds)
    };
    struct TransferFundsFailed {  // 12
        std::string reason;
        VX_WIRE_RECORD(TransferFundsFailed, reason)
    };
    struct AddBountyOk {  // 13
        std::uint64_t target_id = 0;
        std::int32_t amount = 0;
        std::int64_t new_funds = 0;
        VX_WIRE_RECORD(AddBountyOk, target_id, amount, new_funds)
    };
    struct AddBountyFailed {  // 14
        std::string reason;
        VX_WIRE_RECORD(AddBountyFailed, reason)
    };
    struct SquadInfo {  // 15
        std::string squad_name;
        std::vector<SquadMember> members;
        std::optional<std::string> password;
        std::optional<std::string> motd;
        SquadTreaties treaties;
        VX_WIRE_RECORD(SquadInfo, squad_name, members, password, motd, treaties)
    };
    struct SquadActionOk {  // 16
        std::string action;
        VX_WIRE_RECORD(SquadActionOk, action)
    };
    struct SquadActionFailed {  // 17
        std::string action;
        std::string reason;
        VX_WIRE_RECORD(SquadActionFailed, action, reason)
    };
    struct SquadBaseLocateOk {  // 18
        BaseId base_id;
        float x = 0.0f;
        float y = 0.0f;
        std::uint64_t zone_id = 0;
        VX_WIRE_RECORD(SquadBaseLocateOk, base_id, x, y, zone_id)
    };
    struct SquadBaseNotFound {  // 19
        std::string squad_name;
        VX_WIRE_RECORD(SquadBaseNotFound, squad_name)
    };
    struct ZoneToken {  // 20
        std::string token;
        std::uint64_t zone_id = 0;
        VX_WIRE_RECORD(ZoneToken, token, zone_id)
    };
    struct ZoneTokenDenied {  // 21
        std::string reason;
        VX_WIRE_RECORD(ZoneTokenDenied, reason)
    };
    struct ZoneTokenValid {  // 22
        std::string username;
        std::uint64_t player_id = 0;
        PlayerAccount account;
        std::uint64_t session_timestamp = 0;
        VX_WIRE_RECORD(ZoneTokenValid, username, player_id, account, session_timestamp)
    };
    struct ZoneTokenInvalid {  // 23
        std::string zone_token;
        VX_WIRE_RECORD(ZoneTokenInvalid, zone_token)
    };
    struct RelayBroadcast {  // 24
        std::vector<std::uint8_t> payload;
        VX_WIRE_RECORD(RelayBroadcast, payload)
    };
    struct RegisterZoneOk {  // 25
        VX_WIRE_RECORD(RegisterZoneOk)
    };
    struct RegisterZoneDenied {  // 26
        std::string reason;
        VX_WIRE_RECORD(RegisterZoneDenied, reason)
    };
};

// Every reply of the account server, one per frame: the variant index is
// the wire tag, followed by the alternative's fields. Several alternatives
// (token validation, zone registration, relayed broadcasts) belong to the
// server's dealings with zone servers; the client decodes them and only
// logs them, through their text form.
//
// The client only decodes this type; encoding is here for loopback test
// servers.
struct AccountResponse : AccountResponseAlternatives {
    // clang-format off
    // In tag order: the index of each alternative is its wire tag.
    using Variant = std::variant<
        LoginOk, LoginFailed, AccountCreated, NameExists, PasswordChanged,                  // 0-4
        PasswordChangeFailed, ForgotPasswordSent, Banned, SaveOk, ZoneList,                 // 5-9
        Leaderboard, TransferFundsOk, TransferFundsFailed, AddBountyOk, AddBountyFailed,    // 10-14
        SquadInfo, SquadActionOk, SquadActionFailed, SquadBaseLocateOk, SquadBaseNotFound,  // 15-19
        ZoneToken, ZoneTokenDenied, ZoneTokenValid, ZoneTokenInvalid, RelayBroadcast,       // 20-24
        RegisterZoneOk, RegisterZoneDenied>;                                                // 25-26
    static_assert(std::variant_size_v<Variant> == 27);
    // clang-format on

    Variant value;

    AccountResponse() = default;
    // From any alternative: AccountResponse msg = AccountResponse::LoginOk{...};
    template <class Alternative>
    requires std::is_constructible_v<Variant, Alternative&&> AccountResponse(
        Alternative&& alternative)
        : value(std::forward<Alternative>(alternative)) {}  // NOLINT: implicit
    // An alternative by its tag, with its zero value.
    template <std::size_t Tag>
    explicit AccountResponse(std::in_place_index_t<Tag> tag) : value(tag) {}

    // One reply from the start of a frame; trailing bytes are ignored. On
    // failure only the first error comes back.
    static WireResult<AccountResponse> deserialize(std::span<const std::uint8_t> bytes);
    // The reply as one frame's bytes.
    std::vector<std::uint8_t> serialize() const;
    void serialize_into(WireWriter& writer) const;

    // The alternative's name, "LoginOk", ...
    std::string_view name() const;
    // The alternative's name followed by each field's name and value, for logs.
    std::string to_text() const;

    friend bool operator==(const AccountResponse& a, const AccountResponse& b) {
        return a.value == b.value;
    }
};

}  // namespace vx
