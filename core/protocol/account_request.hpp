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

#include "core/protocol/chat_channel.hpp"
#include "core/protocol/player_account.hpp"
#include "core/protocol/wire_fields.hpp"
#include "core/protocol/wire_result.hpp"
#include "core/protocol/wire_writer.hpp"

namespace vx {

// The alternatives of AccountRequest, declared ahead of it so that they are complete
// types, default member values included, when its variant is formed.
struct AccountRequestAlternatives {
    struct Login {  // 0
        std::string username;
        std::string password;
        VX_WIRE_RECORD(Login, username, password)
    };
    struct Signup {  // 1
        std::string username;
        std::string password;
        std::string email;
        VX_WIRE_RECORD(Signup, username, password, email)
    };
    struct ChangePassword {  // 2
        std::string username;
        std::string old_password;
        std::string new_password;
        std::string email;
        VX_WIRE_RECORD(ChangePassword, username, old_password, new_password, email)
    };
    struct ForgotPassword {  // 3
        std::string email;
        VX_WIRE_RECORD(ForgotPassword, email)
    };
    struct SaveAccount {  // 4
        std::string a;
        std::string b;
        PlayerAccount account;
        std::uint64_t d = 0;
        VX_WIRE_RECORD(SaveAccount, a, b, account, d)
    };
    struct RequestZoneList {  // 5
        VX_WIRE_RECORD(RequestZoneList)
    };
    struct RequestLeaderboard {  // 6
        std::string category;
        VX_WIRE_RECORD(RequestLeaderboard, category)
    };
    struct TransferFunds {  // 7
        std::uint64_t target_id = 0;
        std::int64_t amount = 0;
        VX_WIRE_RECORD(TransferFunds, target_id, amount)
    };
    struct AddBounty {  // 8
        std::uint64_t target_id = 0;
        std::int32_t amount = 0;
        VX_WIRE_RECORD(AddBounty, target_id, amount)
    };
    struct SquadCreate {  // 9
        std::string squad_name;
        std::string squad_password;
        VX_WIRE_RECORD(SquadCreate, squad_name, squad_password)
    };
    struct SquadJoin {  // 10
        std::string squad_name;
        std::string squad_password;
        VX_WIRE_RECORD(SquadJoin, squad_name, squad_password)
    };
    struct SquadLeave {  // 11
        VX_WIRE_RECORD(SquadLeave)
    };
    struct Reserved12 {  // 12
        std::string a;
        std::string b;
        VX_WIRE_RECORD(Reserved12, a, b)
    };
    struct SquadRequestInfo {  // 13
        std::string squad_name;
        VX_WIRE_RECORD(SquadRequestInfo, squad_name)
    };
    struct Reserved14 {  // 14
        std::string a;
        VX_WIRE_RECORD(Reserved14, a)
    };
    struct Reserved15 {  // 15
        std::string a;
        VX_WIRE_RECORD(Reserved15, a)
    };
    struct Reserved16 {  // 16
        std::string a;
        VX_WIRE_RECORD(Reserved16, a)
    };
    struct Reserved17 {  // 17
        std::string a;
        VX_WIRE_RECORD(Reserved17, a)
    };
    struct Reserved18 {  // 18
        std::string a;
        VX_WIRE_RECORD(Reserved18, a)
    };
    struct Reserved19 {  // 19
        std::vector<std::string> a;
        std::vector<std::string> b;
        std::uint8_t c = 0;
        VX_WIRE_RECORD(Reserved19, a, b, c)
    };
    struct Reserved20 {  // 20
        std::string a;
        VX_WIRE_RECORD(Reserved20, a)
    };
    struct RequestZoneToken {  // 21
        std::uint64_t zone_id = 0;
        VX_WIRE_RECORD(RequestZoneToken, zone_id)
    };
    struct Reserved22 {  // 22
        std::string a;
        VX_WIRE_RECORD(Reserved22, a)
    };
    struct Reserved23 {  // 23
        std::uint64_t a = 0;
        ChatChannel b;
        std::string c;
        VX_WIRE_RECORD(Reserved23, a, b, c)
    };
    struct Reserved24 {  // 24
        std::uint64_t a = 0;
        std::string b;
        std::string c;
        std::uint16_t d = 0;
        VX_WIRE_RECORD(Reserved24, a, b, c, d)
    };
};

// Every request the client sends to the account server, one per frame:
// the variant index is the wire tag, followed by the alternative's fields.
// SaveAccount and the Reserved alternatives belong to the server's dealings
// with zone servers; the client never builds them, but they keep their
// place in the numbering with their exact field types.
//
// The client only encodes this type; decoding is here for loopback test
// servers.
struct AccountRequest : AccountRequestAlternatives {
    // clang-format off
    // In tag order: the index of each alternative is its wire tag.
    using Variant = std::variant<
        Login, Signup, ChangePassword, ForgotPassword, SaveAccount,                  // 0-4
        RequestZoneList, RequestLeaderboard, TransferFunds, AddBounty, SquadCreate,  // 5-9
        SquadJoin, SquadLeave, Reserved12, SquadRequestInfo, Reserved14,             // 10-14
        Reserved15, Reserved16, Reserved17, Reserved18, Reserved19,                  // 15-19
        Reserved20, RequestZoneToken, Reserved22, Reserved23, Reserved24>;           // 20-24
    static_assert(std::variant_size_v<Variant> == 25);
    // clang-format on

    Variant value;

    AccountRequest() = default;
    // From any alternative: AccountRequest msg = AccountRequest::Login{...};
    template <class Alternative>
    requires std::is_constructible_v<Variant, Alternative&&> AccountRequest(
        Alternative&& alternative)
        : value(std::forward<Alternative>(alternative)) {}  // NOLINT: implicit
    // An alternative by its tag, with its zero value.
    template <std::size_t Tag>
    explicit AccountRequest(std::in_place_index_t<Tag> tag) : value(tag) {}

    // The request as one frame's bytes. Never fails for a value of this
    // type; the result type leaves room for an encoder that can.
    WireResult<std::vector<std::uint8_t>> serialize() const;
    void serialize_into(WireWriter& writer) const;
    // One request from the start of a frame; trailing bytes are ignored.
    static WireResult<AccountRequest> deserialize(std::span<const std::uint8_t> bytes);

    // The alternative's name, "Login", ...
    std::string_view name() const;
    // The alternative's name followed by each field's name and value, for logs.
    std::string to_text() const;

    friend bool operator==(const AccountRequest& a, const AccountRequest& b) {
        return a.value == b.value;
    }
};

}  // namespace vx
