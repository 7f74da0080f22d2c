// Font files through the loader: a real TrueType file loads as a FontFile
// that measures like the same face used as the fallback; empty, foreign,
// truncated and oversized files are refused with an error naming the path,
// and bad bytes set directly leave the font empty.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/text/font_file.hpp"
#include "engine/theme/theme_db.hpp"
#include "tests/engine/resource/resource_test_support.hpp"

namespace enginetest {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

// The Debian package's copy of the fallback face.
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The stream buffer iterators copy bytes unchanged, including whitespace. A file that cannot be
// opened gives an empty vector, not an error.
std::vector<char> read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FontFileTest : public ResourceTest {
  protected:
    void write_bytes(const std::string& name, const std::vector<char>& bytes) {
        std::ofstream(scratch / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(FontFileTest, ARealFontLoadsAndMeasuresLikeTheFallback) {
    // The face comes from a system package, so a machine without it skips the test and does not
    // fail it.
    if (!fs::exists(kDejaVu)) GTEST_SKIP() << "no " << kDejaVu;
    write_bytes("sans.ttf", read_all(kDejaVu));
    const auto font = load<engine::FontFile>("res://sans.ttf");
    ASSERT_TRUE(font);
    EXPECT_THAT(out->errors(), IsEmpty());
    const auto fallback = engine::ThemeDB::make_default_font();
    ASSERT_TRUE(fallback);
    // Both fonts are asked at size 20 explicitly, so a difference can come only from the faces and
    // not from a default size.
    EXPECT_FLOAT_EQ(font->get_height(20), fallback->get_height(20));
    EXPECT_FLOAT_EQ(font->get_string_size("Hangar 12", engine::HORIZONTAL_ALIGNMENT_LEFT, -1.0f, 20).x,
                    fallback->get_string_size("Hangar 12", engine::HORIZONTAL_ALIGNMENT_LEFT, -1.0f, 20).x);
}

TEST_F(FontFileTest, BadFilesAreRefusedWithAnErrorNamingThem) {
    // Stays empty when the system face is absent, and the loop below then leaves the case out.
    std::vector<char> truncated;
    if (fs::exists(kDejaVu)) {
        truncated = read_all(kDejaVu);
        // Keeping the first eighth leaves a genuine file header in front of missing data, which a
        // check of the first bytes alone would let through.
        truncated.resize(truncated.size() / 8);
    }
    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    const Case cases[] = {
        {"empty.ttf", {}},
        {"text.ttf", std::vector<char>(std::begin("this is not a font"), std::end("this is not a font"))},
        {"zeros.otf", std::vector<char>(4096, '\0')},
        {"truncated.ttf", truncated},
    };
    for (const Case& c : cases) {
        // The name is compared as well, because empty.ttf has no bytes on purpose and must still
        // run.
        if (c.bytes.empty() && std::string(c.name) == "truncated.ttf") continue;
        // Cleared for each case, so that the last error comes from this load and not an earlier
        // one.
        out->clear();
        write_bytes(c.name, c.bytes);
        const std::string path = std::string("res://") + c.name;
        const auto font = load<engine::FontFile>(path);
        if (font) {
            // A face FreeType opens despite the damage must still measure safely.
            (void)font->get_string_size("The quick brown fox 0123456789");
            ADD_FAILURE() << c.name << " loaded";
            // The failure is already recorded, and the checks for an error below do not apply to a
            // font that loaded.
            continue;
        }
        // This has to stop the test, as back() on an empty list is undefined.
        ASSERT_FALSE(out->errors().empty()) << c.name;
        EXPECT_THAT(out->errors().back(), HasSubstr(path)) << c.name;
        // A refused file must leave no cache entry behind, or a later load of the path could be
        // answered from it.
        EXPECT_FALSE(engine::ResourceLoader::has_cached(path)) << c.name;
    }
}

TEST_F(FontFileTest, FilesOver32MiBAreRefusedBeforeReading) {
    {
        // The inner scope closes the new, empty file before it is resized.
        std::ofstream file(scratch / "huge.ttf", std::ios::binary);
    }
    // One byte over the limit is the smallest size that must be refused. Resizing fills the file
    // with zeros without the test building 32 MiB in memory.
    fs::resize_file(scratch / "huge.ttf", engine::FontFile::kMaxBytes + 1);
    EXPECT_FALSE(load<engine::FontFile>("res://huge.ttf"));
    ASSERT_FALSE(out->errors().empty());
    EXPECT_THAT(out->errors().back(), HasSubstr("res://huge.ttf"));
    EXPECT_THAT(out->errors().back(), HasSubstr("32 MiB"));
}

TEST_F(FontFileTest, BadDataSetDirectlyLeavesTheFontEmpty) {
    const auto font = engine::make_ref<engine::FontFile>();
    engine::PackedByteArray junk(512, 0x7F);
    // Without the loader there is no path to name, so only the presence of an error is checked.
    font->set_data(junk);
    EXPECT_FALSE(out->errors().empty());
    // The refused bytes are not kept, and both measures are 0 as for a font without a face.
    EXPECT_TRUE(font->get_data().empty());
    EXPECT_EQ(font->get_height(), 0.0f);
    EXPECT_EQ(font->get_string_size("Hull").x, 0.0f);
}

}  // namespace
}  // namespace enginetest
