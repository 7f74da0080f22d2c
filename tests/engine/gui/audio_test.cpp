// Audio: stream headers read from .wav and .ogg files (and refused when
// broken or too large), and the player's play, restart, stop, end and
// autoplay, with every play recorded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_stream_loader.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/audio/audio_stream_wav.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/variant/callable.hpp"
#include "tests/support/gui/gui_test.hpp"

namespace enginetest::gui {
namespace {

using engine::AudioStreamLoader;
using engine::AudioStreamPlayer;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as both file formats need, whatever the byte order of the machine:
// 22050 is 0x5622 and becomes 22 56 00 00.
void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Copies exactly four characters and no terminator, so a shorter tag needs padding, as in "fmt ".
void put_tag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A 16-bit PCM WAVE file of `data_bytes` bytes of silence.
Bytes wav(std::uint16_t channels, std::uint32_t rate, std::uint32_t data_bytes) {
    Bytes out;
    put_tag(out, "RIFF");
    put32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "LIST");  // an unrelated chunk first, odd-sized and padded
    // The size leaves out the padding: it says 3, but four bytes follow. A reader that skips only
    // three would look for the next tag one byte early.
    put32(out, 3);
    for (const char c : {'a', 'b', 'c', '\0'}) out.push_back(static_cast<std::uint8_t>(c));
    put_tag(out, "fmt ");
    put32(out, 16);
    // Format 1 is uncompressed PCM.
    put16(out, 1);
    put16(out, channels);
    put32(out, rate);
    // Bytes per second, at two bytes per sample: 22050 Hz in stereo gives 88200. The next field is
    // the size of one sample across the channels, 4 in stereo.
    put32(out, rate * channels * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    put_tag(out, "data");
    put32(out, data_bytes);
    // The added bytes are zero, which is silence in signed 16-bit samples.
    out.resize(out.size() + data_bytes);
    return out;
}

// An Ogg stream: a Vorbis identification page, then a last page with
// `granule` samples.
Bytes ogg(std::uint32_t rate, std::uint64_t granule) {
    Bytes out;
    // Builds one page: a 27-byte header, a segment table of one byte, then the packet.
    const auto page = [&](std::uint64_t page_granule, const Bytes& packet) {
        put_tag(out, "OggS");
        out.push_back(0);
        out.push_back(0);
        // The 64-bit position is stored low half first, in keeping with the byte order of put32.
        put32(out, static_cast<std::uint32_t>(page_granule));
        put32(out, static_cast<std::uint32_t>(page_granule >> 32));
        put32(out, 1);
        put32(out, 0);
        put32(out, 0);
        // One segment, whose length is a single byte. A length of 255 would mean that the packet
        // continues, so packets must stay shorter; those used here have 30 and 10 bytes.
        out.push_back(1);
        out.push_back(static_cast<std::uint8_t>(packet.size()));
        for (const std::uint8_t byte : packet) out.push_back(byte);
    };
    // Packet type, the name, four version bytes and two channels take 12 bytes. The rate follows,
    // and the resize fills the remaining fields with zeros up to the packet's 30 bytes.
    Bytes id{1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2};
    put32(id, rate);
    id.resize(30);
    page(0, id);
    // The last page's position is the total sample count, from which the length follows.
    page(granule, Bytes(10, 0));
    return out;
}

class AudioTest : public vxtest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The record of plays is static and outlives a test, so it is cleared before and after
        // each one.
        AudioStreamPlayer::clear_recorded_plays();
        // The test's name is part of the path, so two tests of this fixture do not share files.
        dir = std::filesystem::temp_directory_path() /
              ("vx_audio_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        AudioStreamPlayer::clear_recorded_plays();
        std::filesystem::remove_all(dir);
        GuiTest::TearDown();
    }

    std::string write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is handed to the loader.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    engine::Ref<engine::AudioStream> load(const std::string& name, const Bytes& bytes) {
        // The cache is bypassed, so the result comes from the file just written. The tests see a
        // failed load as a null reference.
        return engine::ResourceLoader::load(write(name, bytes), "", engine::ResourceCacheMode::IGNORE)
            .cast<engine::AudioStream>();
    }

    std::filesystem::path dir;
};

TEST_F(AudioTest, StreamsLoadWithTheLengthTheirHeaderGives) {
    // 22050 frames of four bytes are 88200 bytes per second, and half of that is 44100 bytes.
    const auto tone = load("tone.wav", wav(2, 22050, 22050 * 2 * 2 / 2));  // half a second
    ASSERT_TRUE(tone.is_valid());
    EXPECT_TRUE(engine::cast_to<engine::AudioStreamWAV>(tone.ptr()));
    EXPECT_DOUBLE_EQ(tone->get_length(), 0.5);
    EXPECT_EQ(tone->get_channels(), 2);
    EXPECT_EQ(tone->get_mix_rate(), 22050);

    // 132300 samples at 44100 Hz are three seconds.
    const auto music = load("music.ogg", ogg(44100, 44100 * 3));
    ASSERT_TRUE(music.is_valid());
    EXPECT_DOUBLE_EQ(music->get_length(), 3.0);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(AudioTest, BrokenOrOversizedFilesGiveAnErrorAndNull) {
    Bytes no_format = wav(1, 8000, 100);
    // The RIFF header takes 12 bytes and the padded LIST chunk another 12, so byte 24 is the "f"
    // of "fmt ".
    no_format[24] = 'X';  // the "fmt " chunk renamed: data before any format
    // The length is a division by the rate, so a rate of zero has to be refused.
    Bytes zero_rate = wav(1, 0, 100);
    Bytes cut = wav(1, 8000, 100);
    // Ends inside the size field of the format chunk, which covers bytes 28 to 31.
    cut.resize(30);
    Bytes ogg_garbage = ogg(44100, 10);
    // The page header and its one-byte segment table take 28 bytes, so this is the packet's type
    // byte.
    ogg_garbage[28] = 'x';  // the identification packet broken
    // wav_named.ogg puts WAVE data under the other extension, and huge.wav is one byte over the
    // limit.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty.wav", {}},
        {"text.wav", Bytes(5, 'h')},
        {"no_format.wav", no_format},
        {"zero_rate.wav", zero_rate},
        {"cut.wav", cut},
        {"wav_named.ogg", wav(1, 8000, 100)},
        {"broken.ogg", ogg_garbage},
        {"huge.wav", Bytes(AudioStreamLoader::kMaxFileSize + 1, 0)},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the first error checked below belongs to this file and not to
        // an earlier one.
        out->clear();
        EXPECT_TRUE(load(c.name, c.bytes).is_null()) << c.name;
        ASSERT_FALSE(out->errors().empty()) << c.name;
        EXPECT_THAT(out->errors().front(), HasSubstr(c.name));
    }
}

class AudioPlayerTest : public vxtest::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        AudioStreamPlayer::clear_recorded_plays();
        // The stream needs no file: a length is enough for the player to know when it ends.
        stream = engine::make_ref<engine::AudioStream>();
        stream->set_length(0.1);  // six frames at 60 per second
        player = add<AudioStreamPlayer>("Player");
        player->connect("finished", engine::Callable::from_function(
                                        "finished",
                                        [this](std::span<const engine::Variant>) {
                                            ++finished;
                                            return engine::Variant();
                                        },
                                        player));
    }
    void TearDown() override {
        AudioStreamPlayer::clear_recorded_plays();
        GuiTest::TearDown();
    }

    engine::Ref<engine::AudioStream> stream;
    AudioStreamPlayer* player = nullptr;
    int finished = 0;
};

TEST_F(AudioPlayerTest, PlaysUntilTheEndThenFinishes) {
    player->set_stream(stream);
    player->play();
    EXPECT_TRUE(player->is_playing());
    // Five frames reach 5/60, about 0.083 seconds, short of 0.1; the sixth reaches the end, stops
    // the player and emits finished once.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(player->is_playing());
    // A tolerance is needed because adding up frame times rounds.
    EXPECT_NEAR(player->get_playback_position(), 5.0 / 60.0, 1e-9);
    frame();
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioPlayerTest, PlayRestartsAndStopEndsWithoutFinished) {
    player->set_stream(stream);
    player->play();
    frame();
    frame();
    player->play(0.02);  // restarts from there
    // The new position holds at once, before another frame runs.
    EXPECT_DOUBLE_EQ(player->get_playback_position(), 0.02);
    player->stop();
    EXPECT_FALSE(player->is_playing());
    // More than the six frames the stream lasts, so a finished signal that came late would be
    // noticed.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(finished, 0);

    const auto& plays = AudioStreamPlayer::recorded_plays();
    // Both calls to play are recorded, the restart included, and stop adds no entry.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].frame, 0u);
    // Two frames ran between the two plays.
    EXPECT_EQ(plays[1].frame, 2u);
    EXPECT_DOUBLE_EQ(plays[1].from_position, 0.02);
    EXPECT_EQ(plays[1].stream, stream);
    EXPECT_EQ(plays[1].player, player->get_instance_id());
}

TEST_F(AudioPlayerTest, WithoutAStreamAPlayIsRecordedAndNothingPlays) {
    player->play();
    // Setting the property counts as a play too, which makes the second record.
    player->set("playing", true);
    EXPECT_FALSE(player->is_playing());
    const auto& plays = AudioStreamPlayer::recorded_plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[0].stream.is_null());
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(AudioPlayerTest, AutoplayStartsOnEnteringTheTree) {
    // Created directly instead of through add, so that it starts outside the tree.
    auto* music = engine::make_object<AudioStreamPlayer>();
    music->set_stream(stream);
    music->set_autoplay(true);
    // Turning autoplay on does not start anything by itself.
    EXPECT_FALSE(music->is_playing());
    root()->add_child(music);
    EXPECT_TRUE(music->is_playing());
    root()->remove_child(music);
    EXPECT_FALSE(music->is_playing()) << "outside the tree it is silent";
    // No longer in the tree, so the test has to free it.
    music->free();
}

}  // namespace
}  // namespace enginetest::gui
