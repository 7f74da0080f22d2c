/*
 * Fixes the byte format of the codec's building blocks: varints, floats, raw bytes, optionals,
 * strings, lists and maps, along with the error kind for malformed input. Most tests use small
 * tables of value and hex, run through encoded and decoded. The reservation tests call wire_read
 * on their own reader and container instead, because they must look at the container after the
 * read has failed. The last tests drive the writer and reader directly and check the numbering and
 * texts of the errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/protocol/utf8.hpp"
#include "core/protocol/wire_codec.hpp"
#include "core/protocol/wire_error.hpp"
#include "core/protocol/wire_reader.hpp"
#include "core/protocol/wire_writer.hpp"
#include "wire_test_support.hpp"

namespace vx {
namespace {

using test::hex;
using test::to_hex;
using Kind = WireError::Kind;

template <class T>
std::string encoded(const T& value) {
    return to_hex(wire_encode(value));
}

// The byte buffer dies when this returns, so T has to own its contents; a type that points into
// the input would dangle.
template <class T>
WireResult<T> decoded(std::string_view bytes) {
    const auto data = hex(bytes);
    return wire_decode<T>(data);
}

template <class T>
void expect_error(std::string_view bytes, Kind kind) {
    auto result = decoded<T>(bytes);
    ASSERT_FALSE(result.ok()) << bytes;
    EXPECT_EQ(result.error().kind(), kind) << bytes << ": " << result.error().text();
}

// Each row is checked both ways: the value encodes to the bytes and the
// bytes decode to the value.
template <class T>
struct Vector {
    T value;
    // Compared as text with the output of to_hex, so it must be upper-case pairs with single
    // spaces between them.
    const char* bytes;
};

// A row that fails to decode ends the table, while a wrong value is reported and the next row
// still runs. Values are compared with ==, so NaN can't be a row, and a lost sign on -0.0f would
// go unnoticed.
template <class T>
void check_both_ways(const std::vector<Vector<T>>& rows) {
    for (const auto& row : rows) {
        EXPECT_EQ(encoded(row.value), row.bytes);
        auto back = decoded<T>(row.bytes);
        ASSERT_TRUE(back.ok()) << row.bytes;
        EXPECT_EQ(*back, row.value) << row.bytes;
    }
}

// Seven bits go in each byte, lowest group first, with the top bit set while more follow. 127
// still fits one byte and 128 becomes 80 01. Nine full bytes carry 63 bits, so the largest 64-bit
// value needs a tenth byte holding a single bit.
TEST(WireEncoding, UnsignedVarints) {
    check_both_ways<std::uint64_t>({
        {0, "00"},
        {127, "7F"},
        {128, "80 01"},
        {300, "AC 02"},
        {16384, "80 80 01"},
        {std::numeric_limits<std::uint64_t>::max(), "FF FF FF FF FF FF FF FF FF 01"},
    });
    check_both_ways<std::uint32_t>(
        {{std::numeric_limits<std::uint32_t>::max(), "FF FF FF FF 0F"}, {1, "01"}});
    check_both_ways<std::uint16_t>(
        {{std::numeric_limits<std::uint16_t>::max(), "FF FF 03"}, {128, "80 01"}});
}

// Signed values are folded before the varint step so that small negatives stay short: n becomes 2n
// when it is zero or more, and -2n - 1 when negative. So -1 gives 1, 1 gives 2 and -5 gives 9. The
// minimum folds to the largest unsigned value and the maximum to one less, hence FF and FE as
// first bytes.
TEST(WireEncoding, ZigzagSignedVarints) {
    check_both_ways<std::int32_t>({
        {0, "00"},
        {-1, "01"},
        {1, "02"},
        {-2, "03"},
        {std::numeric_limits<std::int32_t>::min(), "FF FF FF FF 0F"},
        {std::numeric_limits<std::int32_t>::max(), "FE FF FF FF 0F"},
    });
    check_both_ways<std::int64_t>({
        {-5, "09"},
        {std::numeric_limits<std::int64_t>::min(), "FF FF FF FF FF FF FF FF FF 01"},
        {std::numeric_limits<std::int64_t>::max(), "FE FF FF FF FF FF FF FF FF 01"},
    });
}

TEST(WireEncoding, VarintLimitsPerWidth) {
    // The last allowed byte may only carry the bits the width has left.
    expect_error<std::uint32_t>("FF FF FF FF 10", Kind::BadVarint);
    // Two bytes carry 14 bits, which leaves two for the third, so 03 is its largest value and 04
    // would be bit 16.
    expect_error<std::uint16_t>("FF FF 04", Kind::BadVarint);
    // The tenth byte has room for bit 63 alone; 02 would be bit 64.
    expect_error<std::uint64_t>("FF FF FF FF FF FF FF FF FF 02", Kind::BadVarint);
    // A continuation bit on the last allowed byte.
    expect_error<std::uint32_t>("80 80 80 80 80 00", Kind::BadVarint);
    // Three bytes is the limit for 16 bits, so a third byte asking for more is a bad varint even
    // though the input also ends there.
    expect_error<std::uint16_t>("80 80 80", Kind::BadVarint);
    // Running out of input inside a varint.
    expect_error<std::uint64_t>("80", Kind::UnexpectedEnd);
    expect_error<std::uint32_t>("", Kind::UnexpectedEnd);
    // The width limit applies to the unsigned varint, before it is unfolded to a signed number.
    expect_error<std::int32_t>("FF FF FF FF 10", Kind::BadVarint);
}

// Padding with empty groups is allowed as long as the byte limit for the width holds: 81 80 80 80
// 00 is 1 spread over the five bytes a 32-bit value may use. Decoding and encoding again can
// therefore give fewer bytes than came in.
TEST(WireEncoding, OverlongVarintsAreAccepted) {
    EXPECT_EQ(*decoded<std::uint64_t>("80 00"), 0u);
    EXPECT_EQ(*decoded<std::uint32_t>("81 80 80 80 00"), 1u);
    EXPECT_EQ(*decoded<std::uint16_t>("FF 80 00"), 127u);
}

TEST(WireEncoding, FloatsAreLittleEndianBitForBit) {
    check_both_ways<float>({{1.0f, "00 00 80 3F"}, {-2.5f, "00 00 20 C0"}, {0.0f, "00 00 00 00"}});
    // Checked by its bytes, because -0.0f == 0.0f would hide a lost sign bit.
    EXPECT_EQ(encoded(-0.0f), "00 00 00 80");
    EXPECT_EQ(encoded(std::numeric_limits<float>::infinity()), "00 00 80 7F");
    // A NaN payload survives the trip unchanged.
    auto nan = decoded<float>("01 00 C0 7F");
    ASSERT_TRUE(nan.ok());
    EXPECT_TRUE(std::isnan(*nan));
    // Encoding again compares the bits, here 0x7FC00001, since two NaNs can't be compared with ==.
    EXPECT_EQ(encoded(*nan), "01 00 C0 7F");
    expect_error<float>("00 00 80", Kind::UnexpectedEnd);
}

TEST(WireEncoding, RawBytesBoolsAndOptionals) {
    check_both_ways<std::uint8_t>({{0, "00"}, {255, "FF"}});
    // Eight-bit integers are raw bytes, without varint or zigzag: -1 is FF here, where an int32
    // would give 01.
    check_both_ways<std::int8_t>({{-1, "FF"}, {127, "7F"}});
    check_both_ways<bool>({{false, "00"}, {true, "01"}});
    // A present but empty string, 01 00, must stay distinct from an absent one, 00.
    check_both_ways<std::optional<std::string>>({{std::nullopt, "00"}, {std::string(), "01 00"}});
    check_both_ways<std::optional<std::uint64_t>>({{9, "01 09"}});
    expect_error<bool>("02", Kind::BadBool);
    expect_error<std::optional<std::uint64_t>>("02 09", Kind::BadOption);
    expect_error<std::optional<std::uint64_t>>("01", Kind::UnexpectedEnd);
}

TEST(WireEncoding, StringsAndByteLists) {
    // The length counts bytes, not characters: the last row is one accented letter with length 2.
    check_both_ways<std::string>({{"", "00"}, {"abc", "03 61 62 63"}, {"\xC3\xA9", "02 C3 A9"}});
    check_both_ways<std::vector<std::uint8_t>>({{{}, "00"}, {{0xFF, 0x00}, "02 FF 00"}});
    expect_error<std::string>("05 61 62 63", Kind::UnexpectedEnd);
    expect_error<std::string>("02 FF FE", Kind::BadUtf8);
    // The length is checked before the contents.
    expect_error<std::string>("03 FF FE", Kind::UnexpectedEnd);
    // Raw bytes carry no UTF-8 rule.
    EXPECT_TRUE(decoded<std::vector<std::uint8_t>>("02 FF FE").ok());
    expect_error<std::vector<std::uint8_t>>("03 01 02", Kind::UnexpectedEnd);
    // A length of 2^64 - 1 has to fail as short input; adding it to a read position could wrap
    // around and seem to fit.
    expect_error<std::vector<std::uint8_t>>("FF FF FF FF FF FF FF FF FF 01", Kind::UnexpectedEnd);
}

TEST(WireEncoding, Utf8Validation) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool valid;
    };
    // Several rows sit on either side of a limit: ED 9F BF is the last code point before the
    // surrogates and ED A0 80 the first surrogate, while F4 8F BF BF and F4 90 80 80 straddle
    // U+10FFFF. The overlong rows would decode to values that fit a shorter form, such as E0 9F BF
    // to U+07FF, which takes two bytes.
    const std::vector<Case> cases = {
        {{}, true},
        {{'p', 'l', 'a', 'i', 'n', ' ', 'a', 's', 'c', 'i', 'i', '!'}, true},
        {{0xC3, 0xA9}, true},                                     // U+00E9
        {{0xE2, 0x82, 0xAC}, true},                               // U+20AC
        {{0xF0, 0x9F, 0x9A, 0x80}, true},                         // U+1F680
        {{0xF4, 0x8F, 0xBF, 0xBF}, true},                         // U+10FFFF
        {{0xED, 0x9F, 0xBF}, true},                               // U+D7FF
        {{0xC0, 0x80}, false},                                    // overlong NUL
        {{0xC1, 0xBF}, false},                                    // overlong
        {{0xE0, 0x9F, 0xBF}, false},                              // overlong three-byte form
        {{0xF0, 0x8F, 0xBF, 0xBF}, false},                        // overlong four-byte form
        {{0xED, 0xA0, 0x80}, false},                              // surrogate U+D800
        {{0xF4, 0x90, 0x80, 0x80}, false},                        // above U+10FFFF
        {{0xF5, 0x80, 0x80, 0x80}, false},                        // bad lead byte
        {{0x80}, false},                                          // lone continuation
        {{0xE2, 0x82}, false},                                    // truncated
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xC3}, false},  // truncated after an ASCII run
        {{0xE2, 0x28, 0xA1}, false},                              // bad continuation
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << test::to_hex(c.bytes);
}

TEST(WireEncoding, Lists) {
    check_both_ways<std::vector<std::uint32_t>>({{{}, "00"}, {{1, 300}, "02 01 AC 02"}});
    check_both_ways<std::vector<std::string>>({{{"a", ""}, "02 01 61 00"}});
    // The first failing element fails the list with its own error.
    expect_error<std::vector<std::optional<std::uint8_t>>>("03 00 01 05 02", Kind::BadOption);
    expect_error<std::vector<std::string>>("02 01 61 01 FF", Kind::BadUtf8);
    expect_error<std::vector<std::uint32_t>>("03 01 02", Kind::UnexpectedEnd);
}

TEST(WireEncoding, ListCountBeyondInputReservesNothing) {
    // A million elements declared, ten bytes present.
    const auto bytes = hex("C0 84 3D 01 02 03 04 05 06 07 08 09 0A");
    // Reading into a local list keeps it visible after the failure, so its capacity can be
    // checked.
    WireReader reader(bytes);
    std::vector<std::uint32_t> list;
    auto status = wire_read(reader, list);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().kind(), Kind::UnexpectedEnd);
    // Each element takes at least one byte, so a count above the bytes left can't be true. Ten
    // appended elements under doubling growth end at a capacity of 16.
    EXPECT_LE(list.capacity(), 16u);  // only what ten decoded elements grew to
}

TEST(WireEncoding, ListReservationIsCappedAtOneMebibyte) {
    // 100000 one-byte strings are all there, but the first is not UTF-8: the
    // list fails after reserving, and never for more than 1 MiB of strings.
    std::vector<std::uint8_t> bytes = hex("A0 8D 06");  // 100000
    bytes.push_back(0x01);
    bytes.push_back(0xFF);
    // The filler brings the input after the count to 200000 bytes, enough to make 100000 strings
    // believable. It is not decoded, because the first string already fails.
    bytes.resize(bytes.size() + 2 * 99999, 0x00);
    WireReader reader(bytes);
    std::vector<std::string> list;
    auto status = wire_read(reader, list);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().kind(), Kind::BadUtf8);
    // With a 32-byte std::string and a cap of 1 MiB this is 32768, well under the declared 100000,
    // so the cap and not the count decides.
    EXPECT_EQ(list.capacity(), kWireReserveCapBytes / sizeof(std::string));

    // A believable count within the cap is reserved exactly.
    const auto small = hex("03 01 02 03");
    WireReader small_reader(small);
    std::vector<std::uint32_t> three;
    ASSERT_TRUE(wire_read(small_reader, three).ok());
    // Doubling growth would go 1, 2, 4, so a capacity of 3 shows the reservation.
    EXPECT_EQ(three.capacity(), 3u);
}

TEST(WireEncoding, Maps) {
    using Map = std::map<std::uint32_t, std::string>;
    // Entries are written as key then value, here in the key order of std::map: 01 01 61 is key 1
    // with "a".
    check_both_ways<Map>({{{}, "00"}, {{{1, "a"}, {2, "b"}}, "02 01 01 61 02 01 62"}});
    // A repeated key keeps the later value.
    auto repeated = decoded<Map>("02 01 01 61 01 01 62");
    ASSERT_TRUE(repeated.ok());
    // The declared count was 2 but one entry remains, so a map's size after decoding may be less
    // than its count.
    EXPECT_EQ(*repeated, (Map{{1, "b"}}));
    expect_error<Map>("01 01 01 FF", Kind::BadUtf8);
    expect_error<Map>("01 01 01", Kind::UnexpectedEnd);

    // A count the input cannot hold reserves nothing and fails at the end.
    using Hash = std::unordered_map<std::uint64_t, std::uint64_t>;
    const auto bytes = hex("FF FF FF FF FF FF FF FF FF 01 01 02");
    WireReader reader(bytes);
    Hash map;
    auto status = wire_read(reader, map);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().kind(), Kind::UnexpectedEnd);
    EXPECT_LE(map.bucket_count(), 16u);

    // A believable count is reserved, but never beyond 1 MiB of entries.
    std::vector<std::uint8_t> many = hex("80 80 08");  // 131072 entries
    // Every entry is two zero bytes, key 0 and value 0, so the map holds a single entry however
    // many are read.
    many.resize(many.size() + 2 * 131072, 0x00);
    // FF asks for another byte at the end of the input, so the failure comes at the last entry,
    // after the reservation was made.
    many.back() = 0xFF;  // the last value is not a valid varint end
    WireReader many_reader(many);
    Hash big;
    auto big_status = wire_read(many_reader, big);
    ASSERT_FALSE(big_status.ok());
    EXPECT_EQ(big_status.error().kind(), Kind::UnexpectedEnd);
    // A pair is 16 bytes, so a 1 MiB cap gives 65536 entries, half of the 131072 declared. That is
    // why the bounds below tell the cases apart: no reservation stays far below cap, and an
    // uncapped one would need about 2 * cap buckets.
    const std::size_t cap = kWireReserveCapBytes / sizeof(std::pair<std::uint64_t, std::uint64_t>);
    EXPECT_GE(big.bucket_count(), cap);  // every key was 0, so only the reservation grew it
    EXPECT_LT(big.bucket_count(), 2 * cap);
}

// Decoding stops once the value is complete and does not require the input to be used up.
TEST(WireEncoding, TrailingBytesAreIgnored) {
    auto value = decoded<std::string>("02 68 69 FF FF FF");
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(*value, "hi");
}

TEST(WireEncoding, WriterReuseKeepsOnlyNewBytes) {
    WireWriter writer;
    writer.write_string("abc");
    writer.clear();
    writer.write_u32(300);
    writer.write_i64(-1);
    writer.write_option_tag(true);
    writer.write_variant_index(4);
    EXPECT_EQ(to_hex(writer.bytes()), "AC 02 01 01 04");
    // The writer built on the old buffer starts at size 0, so the five bytes already in it are not
    // sent again.
    WireWriter reused(writer.take_bytes());
    EXPECT_EQ(reused.size(), 0u);
}

// Reads must follow the order of the bytes, as each one moves the position on: 07, FF, 01, AC 02,
// 03, four float bytes, 02 68 69, then 01, 02 and 05.
TEST(WireEncoding, ReaderOperations) {
    const auto bytes = hex("07 FF 01 AC 02 03 00 00 80 3F 02 68 69 01 02 05");
    WireReader r(bytes);
    EXPECT_EQ(*r.read_u8(), 7);
    EXPECT_EQ(*r.read_i8(), -1);
    EXPECT_EQ(*r.read_bool(), true);
    EXPECT_EQ(*r.read_u64(), 300u);
    EXPECT_EQ(*r.read_i32(), -2);
    EXPECT_EQ(*r.read_f32(), 1.0f);
    EXPECT_EQ(*r.read_string(), "hi");
    EXPECT_EQ(*r.read_option_tag(), true);
    // Passes with one byte left, so read_count itself doesn't compare the count with the remaining
    // input.
    EXPECT_EQ(*r.read_count(), 2u);
    EXPECT_EQ(*r.read_variant_index(), 5u);
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(r.read_u8().error().kind(), Kind::UnexpectedEnd);
}

TEST(WireError, KindsNumbersAndTexts) {
    struct Row {
        Kind kind;
        int number;
        const char* text;  // empty where the wording is free
    };
    const std::vector<Row> rows = {
        {Kind::NeverSupported, 0, ""},
        {Kind::NotYetSupported, 1, ""},
        {Kind::BufferFull, 2, "The serialize buffer is full"},
        {Kind::LengthUnknown, 3, "The length of a sequence must be known"},
        {Kind::UnexpectedEnd, 4, "Hit the end of buffer, expected more data"},
        {Kind::BadVarint, 5, ""},
        {Kind::BadBool, 6, "Found a bool that wasn't 0 or 1"},
        {Kind::BadChar, 7, "Found an invalid unicode char"},
        {Kind::BadUtf8, 8, "Tried to parse invalid utf-8"},
        {Kind::BadOption, 9, ""},
        {Kind::BadEnum, 10, ""},
        {Kind::BadEncoding, 11, ""},
        {Kind::BadChecksum, 12, "Bad CRC while deserializing"},
        {Kind::EncodeOther, 13, ""},
        {Kind::DecodeOther, 14, ""},
        {Kind::CollectStr, 15, ""},
    };
    // Forces a row for a newly added kind, so its number and text can't go untested.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(WireError::kKindCount));
    std::vector<std::string_view> seen;
    for (const auto& row : rows) {
        const WireError error(row.kind);
        EXPECT_EQ(error.number(), row.number);
        EXPECT_FALSE(error.text().empty());
        if (*row.text) {
            EXPECT_EQ(error.text(), row.text);
        }
        // Texts must differ from one another, including those whose wording is free, so a logged
        // text identifies its kind.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), error.text()), 0) << error.text();
        seen.push_back(error.text());
    }
    EXPECT_EQ(fmt::format("{}", WireError(Kind::BadUtf8)), "Tried to parse invalid utf-8");
}

}  // namespace
}  // namespace vx
