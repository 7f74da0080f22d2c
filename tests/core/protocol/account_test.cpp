/*
 * Checks the wire form of account requests and responses against fixed byte strings, in both
 * directions. The tables hold hex text: `hex` turns it into input for decoding, and `to_hex` turns
 * encoded bytes back into text for comparison with a message built by hand. `decode` is the common
 * way in for response frames written as text, and `account_bytes` supplies the account part inside
 * longer frames. Malformed frames are matched by error kind, and the last test ties the tag byte
 * to the order of the variant's alternatives. The tests share no state that changes, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/protocol/account_request.hpp"
#include "core/protocol/account_response.hpp"
#include "wire_test_support.hpp"

namespace vx {
namespace {

using test::hex;
using test::to_hex;
using Kind = WireError::Kind;

// The byte buffer ends with this call while callers read strings from the result later, so a
// decoded response must not hold views into its input.
WireResult<AccountResponse> decode(std::string_view bytes) {
    const auto data = hex(bytes);
    return AccountResponse::deserialize(data);
}

// The fields of a PlayerAccount with everything zero or absent and `ships`
// given as its wire bytes.
std::string account_bytes(std::string_view ships, std::string_view selected = "00") {
    // The first zeros stand for funds, score, bounty, kills, deaths, an absent squad_name and two
    // more zero bytes. After `ships` come an absent capital_ship, the selected_ship byte, one more
    // zero byte and an absent last_station. The literals carry the separating spaces, since the
    // result is hex text and still has to go through `hex`.
    return "00 00 00 00 00 00 00 00 " + std::string(ships) + " 00 " + std::string(selected) +
           " 00 00";
}

// A request is its tag followed directly by its fields, with no length in front. Signed amounts
// are zigzag varints, so -5 becomes 9, and 100 becomes 200, written C8 01. Unsigned numbers skip
// the zigzag step, so the plain 200 in RequestZoneToken is C8 01 as well. Strings start with their
// byte count: "ab" is 02 61 62.
TEST(AccountRequest, EncodesTheGivenBytes) {
    struct Vector {
        const char* what;
        AccountRequest request;
        // Compared as text with the output of to_hex, so a new row needs upper-case pairs with
        // single spaces between them.
        const char* bytes;
    };
    const std::vector<Vector> vectors = {
        {"RequestZoneList", AccountRequest::RequestZoneList{}, "05"},
        {"SquadLeave", AccountRequest::SquadLeave{}, "0B"},
        {"RequestZoneToken", AccountRequest::RequestZoneToken{200}, "15 C8 01"},
        {"TransferFunds", AccountRequest::TransferFunds{7, -5}, "07 07 09"},
        {"AddBounty", AccountRequest::AddBounty{7, 100}, "08 07 C8 01"},
        {"Login", AccountRequest::Login{"ab", ""}, "00 02 61 62 00"},
        {"Signup", AccountRequest::Signup{"a", "b", "c"}, "01 01 61 01 62 01 63"},
        {"RequestLeaderboard", AccountRequest::RequestLeaderboard{"kills"}, "06 05 6B 69 6C 6C 73"},
        {"Reserved23", AccountRequest::Reserved23{1, ChatChannel{ChatChannel::Team{}}, ""},
         "17 01 02 00"},
        {"Reserved24", AccountRequest::Reserved24{1, "", "", 65535}, "18 01 00 00 FF FF 03"},
        {"Reserved19", AccountRequest::Reserved19{{"a"}, {}, 1}, "13 01 01 61 00 01"},
    };
    for (const auto& v : vectors) {
        // Encoding a request returns a result that can fail, while a response gives its bytes
        // directly. The result has to be checked before it is dereferenced, and ASSERT leaves the
        // test at that point.
        auto bytes = v.request.serialize();
        ASSERT_TRUE(bytes.ok()) << v.what;
        EXPECT_EQ(to_hex(*bytes), v.bytes) << v.what;
        auto back = AccountRequest::deserialize(*bytes);
        ASSERT_TRUE(back.ok()) << v.what;
        EXPECT_TRUE(*back == v.request) << v.what;
    }
}

// The account sits inline between other fields without a length of its own. After tag 04 come two
// zero bytes, funds -1 as 01 and seven zeros, then the ship list 01 00 (one entry, absent), four
// zeros to the end of the account, and `d` = 300 as AC 02.
TEST(AccountRequest, SaveAccountCarriesAWholeAccount) {
    AccountRequest::SaveAccount save;
    save.account.funds = -1;
    save.account.ships = {std::nullopt};
    save.d = 300;
    auto bytes = AccountRequest{save}.serialize();
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(to_hex(*bytes), "04 00 00 01 00 00 00 00 00 00 00 01 00 00 00 00 00 AC 02");
}

// Floats travel as four little-endian bytes, so 1.0f is 00 00 80 3F, while ids, counts and ports
// are varints. In SquadInfo, 01 61 03 is the member name "a" with the role Leader as 3, the next
// 00 is the absent password, and 01 01 6D is a present motd "m".
TEST(AccountResponse, DecodesTheGivenBytes) {
    struct Vector {
        const char* what;
        AccountResponse response;
        const char* bytes;
    };
    const std::vector<Vector> vectors = {
        {"AccountCreated", AccountResponse::AccountCreated{}, "02"},
        {"RegisterZoneOk", AccountResponse::RegisterZoneOk{}, "19"},
        {"ZoneToken", AccountResponse::ZoneToken{"x", 200}, "14 01 78 C8 01"},
        {"LoginFailed", AccountResponse::LoginFailed{"no"}, "01 02 6E 6F"},
        {"TransferFundsOk", AccountResponse::TransferFundsOk{7, -5, 100}, "0B 07 09 C8 01"},
        {"AddBountyOk", AccountResponse::AddBountyOk{7, 100, -1}, "0D 07 C8 01 01"},
        {"RelayBroadcast", AccountResponse::RelayBroadcast{{1, 2}}, "18 02 01 02"},
        {"SquadBaseLocateOk",
         AccountResponse::SquadBaseLocateOk{BaseId{IdOwner{IdOwner::Squad{3}}, 1}, 1.0f, 0.0f, 9},
         "12 02 03 01 00 00 80 3F 00 00 00 00 09"},
        {"ZoneList",
         AccountResponse::ZoneList{{ZoneEntry{200, "z", "", "h", 65535, "c", 1, 2, true}}},
         "09 01 C8 01 01 7A 00 01 68 FF FF 03 01 63 01 02 01"},
        {"Leaderboard", AccountResponse::Leaderboard{"kills", {LeaderboardEntry{"a", -2}}},
         "0A 05 6B 69 6C 6C 73 01 01 61 03"},
        {"SquadInfo",
         AccountResponse::SquadInfo{"s",
                                    {SquadMember{"a", SquadRole::Leader}},
                                    std::nullopt,
                                    std::string("m"),
                                    SquadTreaties{{}, {"e"}, true}},
         "0F 01 73 01 01 61 03 00 01 01 6D 00 01 01 65 01"},
    };
    for (const auto& v : vectors) {
        auto response = decode(v.bytes);
        // gtest evaluates the streamed message only when the check fails, so error() is not called
        // on a result that succeeded.
        ASSERT_TRUE(response.ok()) << v.what << ": " << response.error().text();
        EXPECT_TRUE(*response == v.response) << v.what << ": " << response->to_text();
        EXPECT_EQ(to_hex(v.response.serialize()), v.bytes) << v.what;
        // Cut short anywhere, the frame fails with UnexpectedEnd; with extra
        // bytes after it, it decodes the same.
        const auto bytes = hex(v.bytes);
        // n stops one short of the full size, so the complete frame is not tried as a cut, and n =
        // 0 is a frame without even a tag. For LoginFailed, 01 02 6E 6F, the cut at n = 3
        // announces a string of two bytes and holds one.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            auto cut = AccountResponse::deserialize(std::span(bytes).first(n));
            ASSERT_FALSE(cut.ok()) << v.what << " cut to " << n;
            EXPECT_EQ(cut.error().kind(), Kind::UnexpectedEnd) << v.what << " cut to " << n;
        }
        const auto longer = test::concat(bytes, hex("02 FF"));
        auto padded = AccountResponse::deserialize(longer);
        ASSERT_TRUE(padded.ok()) << v.what;
        EXPECT_TRUE(*padded == v.response) << v.what;
    }
}

// Absent entries must keep their place, since dropping them would move the loadout from index 1 to
// 0. The present entry is 01, the string 01 61 and eight zero bytes; the remaining three of the
// eleven zeros are the last three absent entries.
TEST(AccountResponse, LoginOkKeepsEveryHangarEntry) {
    // Five `ships` entries: absent, a loadout "a", absent, absent, absent.
    const std::string ships = "05 00 01 01 61 00 00 00 00 00 00 00 00 00 00 00";
    // C8 has its high bit set, so a varint reader would pull the next byte into the number too.
    // Getting 200 back shows that selected_ship is one raw byte. The closing 2A is the session
    // timestamp, 42.
    auto response = decode("00 07 " + account_bytes(ships, "C8") + " 2A");
    ASSERT_TRUE(response.ok()) << response.error().text();
    const auto& ok = std::get<AccountResponse::LoginOk>(response->value);
    EXPECT_EQ(ok.player_id, 7u);
    EXPECT_EQ(ok.session_timestamp, 42u);
    ASSERT_EQ(ok.account.ships.size(), 5u);
    EXPECT_FALSE(ok.account.ships[0].has_value());
    ASSERT_TRUE(ok.account.ships[1].has_value());
    EXPECT_EQ(ok.account.ships[1]->ship_def_id, "a");
    EXPECT_EQ(ok.account.selected_ship, 200);  // any byte value

    // Here a username, 01 75, comes first, and the id, account and closing number follow in the
    // same form as in LoginOk.
    auto valid = decode("16 01 75 07 " + account_bytes("00") + " 2A");
    ASSERT_TRUE(valid.ok()) << valid.error().text();
    EXPECT_EQ(std::get<AccountResponse::ZoneTokenValid>(valid->value).username, "u");
}

// Counters that are never below zero in this test are zigzagged too: kills 2 is 04 and deaths 3 is
// 06. An empty last_station is 01 00, distinct from the single 00 of an absent one, and a default
// capital_ship costs 01 plus nine zero bytes.
TEST(AccountResponse, PlayerAccountFieldForms) {
    PlayerAccount account;
    account.funds = -1;
    account.score = 1;
    account.bounty = -1;
    account.kills = 2;
    account.deaths = 3;
    account.squad_name = "s";
    account.capital_ship = ShipLoadout{};
    account.selected_ship = 255;
    account.last_station = "";
    EXPECT_EQ(
        to_hex(AccountResponse{AccountResponse::LoginOk{1, account, 2}}.serialize()),
        "00 01 01 02 01 04 06 01 01 73 00 00 00 01 00 00 00 00 00 00 00 00 00 FF 00 01 00 02");
}

// The kind tells what broke: a bad presence byte is BadOption, a bad flag byte BadBool, an unknown
// tag or role DecodeOther. The bytes before the bad one have to be valid, or decoding would stop
// earlier and perhaps with another kind, hence the runs of zero fields.
TEST(AccountResponse, MalformedFramesGiveTheirErrorKind) {
    struct Case {
        const char* what;
        // Owns its text because one row is joined at run time with account_bytes; a const char*
        // into that temporary would dangle.
        std::string bytes;
        Kind kind;
    };
    // Port FF FF 04 is 127 + 127 * 128 + 4 * 16384 = 81919, too large for 16 bits, while FF FF 03
    // is 65535. The zone count C0 84 3D is 64 + 4 * 128 + 61 * 16384 = 1000000 with two bytes
    // behind it, so the input cannot hold what it announces.
    const std::vector<Case> cases = {
        {"empty frame", "", Kind::UnexpectedEnd},
        {"tag 27", "1B", Kind::DecodeOther},
        {"port FF FF 04", "09 01 00 00 00 00 FF FF 04 00 00 00 00", Kind::BadVarint},
        {"online 2", "09 01 00 00 00 00 00 00 00 00 02", Kind::BadBool},
        {"base_hostile 2", "0F 00 00 00 00 00 00 02", Kind::BadBool},
        {"member role 4", "0F 00 01 01 61 04 00 00 00 00 00", Kind::DecodeOther},
        {"password presence 2", "0F 00 00 02", Kind::BadOption},
        {"ship entry presence 2", "00 07 " + account_bytes("01 02"), Kind::BadOption},
        {"reason not UTF-8", "01 01 C0", Kind::BadUtf8},
        {"zones count beyond input", "09 C0 84 3D 00 00", Kind::UnexpectedEnd},
    };
    for (const auto& c : cases) {
        auto response = decode(c.bytes);
        ASSERT_FALSE(response.ok()) << c.what;
        EXPECT_EQ(response.error().kind(), c.kind) << c.what;
    }
    // The largest port decodes.
    auto port = decode("09 01 00 00 00 00 FF FF 03 00 00 00 00");
    ASSERT_TRUE(port.ok());
    // at(0) throws if the list came back empty, where operator[] would be undefined behaviour.
    EXPECT_EQ(std::get<AccountResponse::ZoneList>(port->value).zones.at(0).port, 65535);
}

TEST(AccountResponse, TextFormOfUnhandledResponses) {
    EXPECT_EQ(AccountResponse{AccountResponse::RegisterZoneOk{}}.to_text(), "RegisterZoneOk");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments, because the preprocessor groups by round brackets only. Whole floats print
    // without a fraction, so -2.0f appears as -2.
    EXPECT_EQ((AccountResponse{AccountResponse::SquadBaseLocateOk{
                                   BaseId{IdOwner{IdOwner::Squad{3}}, 1}, 1.5f, -2.0f, 9}}
                   .to_text()),
              "SquadBaseLocateOk { base_id: BaseId { owner: Squad { id: 3 }, seq: 1 }, x: 1.5, y: "
              "-2, zone_id: 9 }");
    // An absent password prints as none and a present one as <hidden>, so the text still tells
    // whether one is set.
    EXPECT_EQ((AccountResponse{AccountResponse::SquadInfo{"s",
                                                          {SquadMember{"a", SquadRole::Leader}},
                                                          std::nullopt,
                                                          std::string("m"),
                                                          SquadTreaties{{}, {"e"}, true}}}
                   .to_text()),
              "SquadInfo { squad_name: \"s\", members: [SquadMember { name: \"a\", role: Leader "
              "}], password: none, "
              "motd: \"m\", treaties: SquadTreaties { allies: [], enemies: [\"e\"], base_hostile: "
              "true } }");
    // Credentials never reach the log.
    EXPECT_EQ((AccountResponse{
                  AccountResponse::SquadInfo{"s", {}, std::string("hunter2"), std::nullopt, {}}}
                   .to_text()),
              "SquadInfo { squad_name: \"s\", members: [], password: <hidden>, motd: none, "
              "treaties: SquadTreaties { allies: [], enemies: [], base_hostile: false } }");
    EXPECT_EQ((AccountResponse{AccountResponse::ZoneTokenInvalid{"abc"}}.to_text()),
              "ZoneTokenInvalid { zone_token: <hidden> }");
    EXPECT_EQ((AccountRequest{AccountRequest::ChangePassword{"u", "old", "new", "e"}}.to_text()),
              "ChangePassword { username: \"u\", old_password: <hidden>, new_password: <hidden>, "
              "email: \"e\" }");
    EXPECT_EQ((AccountRequest{AccountRequest::SquadJoin{"s", "pw"}}.to_text()),
              "SquadJoin { squad_name: \"s\", squad_password: <hidden> }");
    // A raw payload prints as lower-case hex without spaces plus its byte count, unlike the spaced
    // upper-case form of to_hex.
    EXPECT_EQ((AccountResponse{AccountResponse::RelayBroadcast{{0x01, 0xFF}}}.to_text()),
              "RelayBroadcast { payload: <01ff (2 bytes)> }");
    EXPECT_EQ(AccountResponse{AccountResponse::SaveOk{5}}.name(), "SaveOk");
}

// The tag is the alternative's index in the variant, so adding or removing one in the middle
// renumbers those behind it and breaks any peer that still uses the old numbers.
TEST(AccountProtocol, TagsFollowTheDeclaredOrder) {
    const std::vector<std::string_view> requests = {
        "Login",       "Signup",           "ChangePassword",     "ForgotPassword",
        "SaveAccount", "RequestZoneList",  "RequestLeaderboard", "TransferFunds",
        "AddBounty",   "SquadCreate",      "SquadJoin",          "SquadLeave",
        "Reserved12",  "SquadRequestInfo", "Reserved14",         "Reserved15",
        "Reserved16",  "Reserved17",       "Reserved18",         "Reserved19",
        "Reserved20",  "RequestZoneToken", "Reserved22",         "Reserved23",
        "Reserved24",
    };
    const std::vector<std::string_view> responses = {
        "LoginOk",
        "LoginFailed",
        "AccountCreated",
        "NameExists",
        "PasswordChanged",
        "PasswordChangeFailed",
        "ForgotPasswordSent",
        "Banned",
        "SaveOk",
        "ZoneList",
        "Leaderboard",
        "TransferFundsOk",
        "TransferFundsFailed",
        "AddBountyOk",
        "AddBountyFailed",
        "SquadInfo",
        "SquadActionOk",
        "SquadActionFailed",
        "SquadBaseLocateOk",
        "SquadBaseNotFound",
        "ZoneToken",
        "ZoneTokenDenied",
        "ZoneTokenValid",
        "ZoneTokenInvalid",
        "RelayBroadcast",
        "RegisterZoneOk",
        "RegisterZoneDenied",
    };
    // The loops run over the name lists, so without this size check a newly added alternative
    // would go untested.
    ASSERT_EQ(requests.size(), std::variant_size_v<AccountRequest::Variant>);
    ASSERT_EQ(responses.size(), std::variant_size_v<AccountResponse::Variant>);
    for (std::size_t tag = 0; tag < requests.size(); ++tag) {
        std::vector<std::uint8_t> zeros{static_cast<std::uint8_t>(tag)};
        // resize keeps the tag and pads with zeros, which read as 0, false, an empty string or
        // list, an absent option, or the first alternative of a nested union. Whatever the message
        // does not use is ignored.
        zeros.resize(64, 0x00);
        auto request = AccountRequest::deserialize(zeros);
        ASSERT_TRUE(request.ok()) << tag;
        EXPECT_EQ(request->name(), requests[tag]);
        EXPECT_EQ(request->serialize()->front(), tag);
    }
    for (std::size_t tag = 0; tag < responses.size(); ++tag) {
        std::vector<std::uint8_t> zeros{static_cast<std::uint8_t>(tag)};
        zeros.resize(64, 0x00);
        auto response = AccountResponse::deserialize(zeros);
        ASSERT_TRUE(response.ok()) << tag;
        EXPECT_EQ(response->name(), responses[tag]);
        EXPECT_EQ(response->serialize().front(), tag);
    }
}

}  // namespace
}  // namespace vx
