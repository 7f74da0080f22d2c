// Images: pixels in each byte format, range errors, PNG and SVG input with
// their limits, textures over images and SVG sources, and the texture loader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image/dpi_texture.hpp"
#include "engine/image/image.hpp"
#include "engine/image/image_texture.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/resource/resource_loader.hpp"

namespace {

using engine::Color;
using engine::Image;
using engine::Ref;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

void expect_color_near(Color actual, Color expected) {
    // Within the rounding of one byte.
    constexpr float kByte = 0.51f / 255.0f;
    EXPECT_NEAR(actual.r, expected.r, kByte);
    EXPECT_NEAR(actual.g, expected.g, kByte);
    EXPECT_NEAR(actual.b, expected.b, kByte);
    EXPECT_NEAR(actual.a, expected.a, kByte);
}

// A 3 x 2 RGBA8 image whose pixels all differ, alpha included.
Ref<Image> sample_image() {
    Ref<Image> image = Image::create_empty(3, 2, false, Image::FORMAT_RGBA8);
    image->set_pixel(0, 0, {1.0f, 0.0f, 0.0f, 1.0f});
    image->set_pixel(1, 0, {0.0f, 1.0f, 0.0f, 0.5f});
    // The lowest non-zero alpha here and the alpha of 0 in the next pixel are where a detour
    // through premultiplied colour would show: multiplied by 0, the 0.2, 0.4 and 0.6 could not be
    // recovered.
    image->set_pixel(2, 0, {0.0f, 0.0f, 1.0f, 1.0f / 255.0f});
    image->set_pixel(0, 1, {0.2f, 0.4f, 0.6f, 0.0f});
    image->set_pixel(1, 1, {1.0f, 1.0f, 1.0f, 1.0f});
    image->set_pixel(2, 1, {0.1f, 0.1f, 0.1f, 0.8f});
    return image;
}

// A PNG header claiming `width` x `height`, followed by nothing.
std::vector<std::uint8_t> png_header(std::uint32_t width, std::uint32_t height) {
    // The eight signature bytes, then the start of the IHDR chunk: its data length, 13, as four
    // bytes with the highest first, and its type.
    std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                    0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores integers with the highest byte first, so 8193, which is 0x2001, becomes 0, 0,
    // 0x20, 0x01.
    for (std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back((v >> shift) & 0xFF);
    }
    // Bit depth 8 and colour type 6, which is RGBA, then the default compression and filter
    // methods and no interlacing. With the two sizes these make up the 13 bytes announced above.
    for (std::uint8_t b : {8, 6, 0, 0, 0}) bytes.push_back(b);
    // The checksum is just zeros. The cases built on this header expect a message about the size,
    // so the size has to be judged before the checksum matters.
    for (int i = 0; i < 4; ++i) bytes.push_back(0);  // CRC
    return bytes;
}

std::string svg_rect(const std::string& width, const std::string& height,
                     const std::string& fill = "#ff0000") {
    // The rectangle covers the whole picture, so any pixel can be used to probe the fill. The
    // sizes go in as text, which lets a caller pass whatever an SVG attribute may hold.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
           "\"><rect width=\"100%\" height=\"100%\" fill=\"" + fill + "\"/></svg>";
}

class ImageTest : public ::testing::Test {
  protected:
    // Googletest builds a new fixture object for each test, so each one begins with its own
    // capture and counts its own errors.
    engine::OutputCapture out;
};

TEST_F(ImageTest, PixelsRoundTripInEachFormat) {
    struct Case {
        std::int64_t format;
        Color written;
        Color read;
        std::size_t bytes;
    };
    // All four channels differ, so a swapped or dropped channel changes the result. Green is the
    // largest, which is why the grey formats expect 0.6.
    const Color c{0.2f, 0.6f, 0.4f, 0.5f};
    // The byte counts are four pixels times the channels of the format, from 4 x 1 for L8 to 4 x 4
    // for RGBA8. Colour channels a format lacks read as 0, and a missing alpha reads as 1.
    const Case cases[] = {
        {Image::FORMAT_L8, c, {0.6f, 0.6f, 0.6f, 1.0f}, 4},  // grey is the value (max channel)
        {Image::FORMAT_LA8, c, {0.6f, 0.6f, 0.6f, 0.5f}, 8},
        {Image::FORMAT_R8, c, {0.2f, 0.0f, 0.0f, 1.0f}, 4},
        {Image::FORMAT_RG8, c, {0.2f, 0.6f, 0.0f, 1.0f}, 8},
        {Image::FORMAT_RGB8, c, {0.2f, 0.6f, 0.4f, 1.0f}, 12},
        {Image::FORMAT_RGBA8, c, c, 16},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.format);
        Ref<Image> image = Image::create(2, 2, false, k.format);
        ASSERT_TRUE(image.is_valid());
        EXPECT_EQ(image->get_format(), k.format);
        EXPECT_EQ(image->get_data().size(), k.bytes);
        image->fill(k.written);
        expect_color_near(image->get_pixel(1, 1), k.read);
        // Opaque black can be stored exactly in all six formats, so this check needs no expected
        // value per format.
        image->set_pixel(0, 1, {0.0f, 0.0f, 0.0f, 1.0f});
        expect_color_near(image->get_pixel(0, 1), {0.0f, 0.0f, 0.0f, 1.0f});
        expect_color_near(image->get_pixel(1, 0), k.read);  // set_pixel touches one pixel
    }
    // The number is pinned because callers may pass it directly, as the table of bad sizes in the
    // next test does.
    EXPECT_EQ(Image::FORMAT_RGBA8, 5) << "the engine's format number";
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(ImageTest, OutOfRangePixelsAndSizesAreRefused) {
    Ref<Image> image = Image::create_empty(4, 3, false, Image::FORMAT_RGBA8);
    image->fill({0.0f, 1.0f, 0.0f, 1.0f});
    const auto before = image->get_data();
    // One step past each edge of a 4 x 3 image, where x runs from 0 to 3 and y from 0 to 2.
    const std::pair<std::int64_t, std::int64_t> outside[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}};
    for (const auto& [x, y] : outside) {
        image->set_pixel(x, y, {1.0f, 0.0f, 0.0f, 1.0f});
        // A read outside the image reports an error and returns transparent black, so the caller
        // still gets a usable colour.
        EXPECT_EQ(image->get_pixel(x, y), Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(image->get_data(), before);
    const auto errors = out->errors();
    // Four positions, each with one failed write and one failed read. The first error is thus the
    // write at x = -1 and the last one the read at y = 3.
    ASSERT_EQ(errors.size(), 8u);
    EXPECT_THAT(errors[0], HasSubstr("Index p_x = -1 is out of bounds (width = 4)."));
    EXPECT_THAT(errors[7], HasSubstr("Index p_y = 3 is out of bounds (height = 3)."));

    out->clear();
    struct Bad {
        std::int64_t w, h, format;
        const char* why;
    };
    // The rows with a single bad value sit next to a limit. 4097 x 4097 keeps both sides under
    // 8192 but makes 16785409 pixels, so it can fail on the total alone. Format 6 is one past
    // RGBA8.
    const Bad bad[] = {{0, 4, 5, "at least 1 x 1"},        {4, -1, 5, "at least 1 x 1"},
                       {8193, 1, 5, "over 8192"},           {1, 8193, 5, "over 8192"},
                       {4097, 4097, 5, "over 16777216"},    {2, 2, 6, "format 6"},
                       {2, 2, -1, "format -1"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.why);
        // Cleared for each row, so the count of one below belongs to this call.
        out->clear();
        EXPECT_TRUE(Image::create_empty(b.w, b.h, false, b.format).is_null());
        ASSERT_EQ(out->errors().size(), 1u);
        EXPECT_THAT(out->errors()[0], HasSubstr(b.why));
    }
    // 8192 x 2048 is exactly 16777216 pixels, so both limits are inclusive. L8 keeps the image at
    // one byte per pixel.
    EXPECT_TRUE(Image::create_empty(8192, 2048, false, Image::FORMAT_L8).is_valid())
        << "exactly at both limits";
}

TEST_F(ImageTest, PngRoundTripKeepsStraightAlphaExactly) {
    const Ref<Image> image = sample_image();
    const auto png = image->save_png_to_buffer();
    ASSERT_FALSE(png.empty());
    Ref<Image> read = engine::make_ref<Image>();
    ASSERT_EQ(read->load_png_from_buffer(png), engine::OK);
    EXPECT_EQ(read->get_width(), 3);
    EXPECT_EQ(read->get_height(), 2);
    EXPECT_EQ(read->get_format(), Image::FORMAT_RGBA8);
    // Compares raw bytes, without a tolerance, and so includes the colour of the pixel whose alpha
    // is 0.
    EXPECT_EQ(read->get_data(), image->get_data());

    // Other formats are written as RGBA.
    Ref<Image> grey = Image::create_empty(2, 1, false, Image::FORMAT_L8);
    // 0.5 x 255 is 127.5 and is stored as 128, the value expected for each colour channel after
    // reading.
    grey->fill({0.5f, 0.5f, 0.5f, 1.0f});
    // The same object is loaded a second time, so a successful load must replace the size and
    // pixels left from the 3 x 2 picture.
    ASSERT_EQ(read->load_png_from_buffer(grey->save_png_to_buffer()), engine::OK);
    EXPECT_THAT(read->get_data(), ElementsAre(128, 128, 128, 255, 128, 128, 128, 255));
}

TEST_F(ImageTest, BadPngDataIsRefusedAndChangesNothing) {
    const auto good = sample_image()->save_png_to_buffer();
    auto truncated = good;
    // Half of the file still holds the signature and the complete header, so the fault is met in
    // the pixel data and reported as corrupt. The 20-byte case below stops inside the header,
    // right after the width, and counts as truncated.
    truncated.resize(good.size() / 2);
    auto corrupt = good;
    // The signature and the IHDR chunk fill bytes 0 to 32 and stay whole, as do the last 12 bytes,
    // the IEND chunk. The damage lies between them. XOR with a non-zero value changes every byte
    // it touches.
    for (std::size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;
    auto bad_signature = good;
    bad_signature[1] = 'Q';
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    // The last row breaks both size limits, yet the message about the side is expected, so the
    // sides are checked before the pixel total. The product of two such sides would not fit in 32
    // bits.
    const Case cases[] = {
        {"empty", {}, "bad signature"},
        {"bad signature", bad_signature, "bad signature"},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), "truncated"},
        {"truncated", truncated, "corrupt"},
        {"corrupt", corrupt, "corrupt"},
        {"side over 8192", png_header(8193, 1), "over 8192"},
        {"too many pixels", png_header(4097, 4097), "over 16777216"},
        {"zero width", png_header(0, 10), "at least 1 x 1"},
        {"huge claimed size", png_header(0x7FFFFFFF, 0x7FFFFFFF), "over 8192"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image with known content for each case, so the checks at the end of the loop can
        // show that a failed load left size and pixels as they were.
        Ref<Image> image = sample_image();
        const auto before = image->get_data();
        out->clear();
        EXPECT_NE(image->load_png_from_buffer(c.bytes), engine::OK);
        ASSERT_EQ(out->errors().size(), 1u);
        EXPECT_THAT(out->errors()[0], HasSubstr(c.why));
        EXPECT_EQ(image->get_width(), 3);
        EXPECT_EQ(image->get_data(), before);
    }
}

TEST_F(ImageTest, SvgIsRasterisedAtItsSizeTimesTheScale) {
    Ref<Image> image = engine::make_ref<Image>();
    ASSERT_EQ(image->load_svg_from_string(svg_rect("4", "3")), engine::OK);
    EXPECT_EQ(image->get_width(), 4);
    EXPECT_EQ(image->get_height(), 3);
    // The far corner pixel shows that the drawing reaches the full 4 x 3 area.
    expect_color_near(image->get_pixel(3, 2), {1.0f, 0.0f, 0.0f, 1.0f});
    // 4 x 2.5 is 10 and 3 x 2.5 is 7.5, which becomes 8. The image already holds a picture, and
    // the new one replaces it together with its size.
    ASSERT_EQ(image->load_svg_from_string(svg_rect("4", "3"), 2.5f), engine::OK);
    EXPECT_EQ(image->get_width(), 10);
    EXPECT_EQ(image->get_height(), 8) << "a part pixel is rounded up";
    // Without width and height the viewBox gives the size.
    ASSERT_EQ(image->load_svg_from_string("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                          "viewBox=\"0 0 6 2\"><rect width=\"6\" height=\"2\"/>"
                                          "</svg>"),
              engine::OK);
    EXPECT_EQ(image->get_width(), 6);
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(ImageTest, BadSvgIsRefusedBeforeAnythingIsDrawn) {
    struct Case {
        const char* name;
        std::string svg;
        float scale;
        const char* why;
    };
    // The limits apply after scaling: 5000 at scale 2 is 10000 wide and refused. 5000 x 5000 has
    // allowed sides but 25000000 pixels. NaN has its own row because each ordered comparison with
    // it is false, so a test for scale <= 0 would let it pass.
    const Case cases[] = {
        {"not markup", "hello", 1.0f, "not SVG"},
        {"unparsable", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"", 1.0f, "parsed"},
        {"no size", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>", 1.0f, "no usable size"},
        {"side over 8192", svg_rect("8193", "4"), 1.0f, "over 8192"},
        {"scaled over 8192", svg_rect("5000", "4"), 2.0f, "over 8192"},
        {"too many pixels", svg_rect("5000", "5000"), 1.0f, "over 16777216"},
        {"bad scale", svg_rect("4", "4"), 0.0f, "positive"},
        {"nan scale", svg_rect("4", "4"), std::numeric_limits<float>::quiet_NaN(), "positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Image> image = sample_image();
        out->clear();
        EXPECT_NE(image->load_svg_from_string(c.svg, c.scale), engine::OK);
        ASSERT_EQ(out->errors().size(), 1u);
        EXPECT_THAT(out->errors()[0], HasSubstr(c.why));
        // The sample's width is still there, so a refused SVG doesn't touch the image, whichever
        // check turned it down.
        EXPECT_EQ(image->get_width(), 3);
    }
}

TEST_F(ImageTest, SvgPullsInNoOtherFile) {
    const fs::path folder = fs::temp_directory_path() / "vx_svg_external";
    fs::create_directories(folder);
    Ref<Image> red = Image::create_empty(8, 8, false, Image::FORMAT_RGBA8);
    // Opaque red, so if the file were drawn the pixel probed at the end would have an alpha of 1
    // and not 0.
    red->fill({1.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_EQ(red->save_png((folder / "red.png").string()), engine::OK);
    // Two ways of pointing at the same file: an absolute file URL through xlink:href and a
    // relative name through plain href. Neither may be followed.
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"8\" height=\"8\"><image width=\"8\" height=\"8\" xlink:href=\"file://" +
        (folder / "red.png").string() + "\"/><image width=\"8\" height=\"8\" href=\"red.png\"/></svg>";
    Ref<Image> image = engine::make_ref<Image>();
    // The load succeeds all the same: a reference to another file is passed over and is no reason
    // to refuse the SVG.
    ASSERT_EQ(image->load_svg_from_string(svg), engine::OK);
    EXPECT_EQ(image->get_pixel(4, 4).a, 0.0f) << "the referenced picture was not loaded";
    fs::remove_all(folder);
}

TEST_F(ImageTest, FilesAreChosenBySignatureAndLimitedInSize) {
    const fs::path folder = fs::temp_directory_path() / "vx_image_files";
    fs::create_directories(folder);
    const fs::path png = folder / "picture.svg";  // a PNG under an SVG name
    ASSERT_EQ(sample_image()->save_png(png.string()), engine::OK);
    const fs::path text = folder / "text.png";
    std::ofstream(text) << "just text";
    const fs::path huge = folder / "huge.png";
    {
        // The file starts like a PNG, so it would not be turned away as an unknown type. The
        // stream is closed when the statement ends, so the bytes are written before the file is
        // resized.
        std::ofstream(huge, std::ios::binary) << "\x89PNG";
    }
    // One byte over the limit of 64 MiB. The added part has no valid PNG content, which doesn't
    // matter because the size message is the one expected.
    fs::resize_file(huge, 64ull * 1024 * 1024 + 1);

    Ref<Image> image = engine::make_ref<Image>();
    // The name ends in .svg but the content is a PNG, and it loads as one: the signature decides,
    // not the extension.
    EXPECT_EQ(image->load(png.string()), engine::OK);
    EXPECT_EQ(image->get_width(), 3);
    EXPECT_EQ(image->load(text.string()), engine::ERR_FILE_UNRECOGNIZED);
    EXPECT_EQ(image->load(huge.string()), engine::ERR_FILE_CORRUPT);
    EXPECT_NE(image->load((folder / "missing.png").string()), engine::OK);
    EXPECT_EQ(image->get_width(), 3) << "failed loads leave the image as it was";
    const auto errors = out->errors();
    // At least three, as the missing file is not held to an exact number of messages. The order
    // follows the load calls: the text file comes first, then the huge one.
    ASSERT_GE(errors.size(), 3u);
    EXPECT_THAT(errors[0], HasSubstr("unknown signature"));
    EXPECT_THAT(errors[1], HasSubstr("larger than 64 MiB"));
    fs::remove_all(folder);
}

TEST_F(ImageTest, ImageTextureKeepsACopyAndUpdatesOnlyInKind) {
    Ref<Image> image = sample_image();
    auto texture = engine::ImageTexture::create_from_image(image);
    ASSERT_TRUE(texture.is_valid());
    EXPECT_EQ(texture->get_size(), engine::Vector2(3, 2));
    // The source image is painted over after the texture was made. The texture still shows the red
    // pixel, so it holds its own copy until update() is called.
    image->fill({0.0f, 0.0f, 0.0f, 1.0f});
    expect_color_near(texture->get_image()->get_pixel(0, 0), {1.0f, 0.0f, 0.0f, 1.0f});

    texture->update(image);
    expect_color_near(texture->get_image()->get_pixel(0, 0), {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(out->errors().empty());

    // The first image differs from the texture in width and the second in format, so each call
    // trips a different check and the two errors come in this order.
    texture->update(Image::create_empty(4, 2, false, Image::FORMAT_RGBA8));
    texture->update(Image::create_empty(3, 2, false, Image::FORMAT_RGB8));
    const auto errors = out->errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("The new image dimensions must match the texture size."));
    EXPECT_THAT(errors[1], HasSubstr("The new image format must match the texture's image format."));
    EXPECT_EQ(texture->get_width(), 3);

    // set_image may change both; an L8 image is drawn as opaque grey.
    Ref<Image> grey = Image::create_empty(5, 1, false, Image::FORMAT_L8);
    grey->fill({0.5f, 0.5f, 0.5f, 1.0f});
    texture->set_image(grey);
    EXPECT_EQ(texture->get_width(), 5);
    // The texture remembers the format it was given, while get_image() hands out RGBA8 pixels.
    // has_alpha() goes by the former and stays false for L8.
    EXPECT_EQ(texture->get_format(), Image::FORMAT_L8);
    EXPECT_EQ(texture->get_image()->get_format(), Image::FORMAT_RGBA8);
    EXPECT_FALSE(texture->has_alpha());
    EXPECT_TRUE(engine::ImageTexture::create_from_image(Ref<Image>()).is_null());
}

TEST_F(ImageTest, DpiTextureRasterisesItsSourceWhenUsed) {
    // The size is the SVG's own size times the base scale: 10 x 1.5 is 15 and 4 x 1.5 is 6. Pixel
    // (7, 3), probed below, lies well inside that area.
    auto texture = engine::DPITexture::create_from_string(svg_rect("10", "4", "#20c040"), 1.5f);
    EXPECT_EQ(texture->get_width(), 15);
    EXPECT_EQ(texture->get_height(), 6);
    const Color green = texture->get_image()->get_pixel(7, 3);
    EXPECT_GT(green.g, green.r);

    // Changing a setting has to make the next get_image() reflect it, so the same pixel now has
    // three channels equal to within one byte step.
    texture->set_saturation(0.0f);
    const Color grey = texture->get_image()->get_pixel(7, 3);
    EXPECT_NEAR(grey.r, grey.g, 1.0f / 255.0f);
    EXPECT_NEAR(grey.g, grey.b, 1.0f / 255.0f);
    // The red of the fill is 0x20, or 32 / 255, about 0.13. Grey made by just copying red would
    // therefore fail, and the bright green has to count.
    EXPECT_GT(grey.r, 0.3f) << "grey keeps the brightness";

    texture->set_base_scale(2.0f);
    EXPECT_EQ(texture->get_width(), 20);
    // The refused value reports one error and leaves the scale of 2 in force, hence still 20.
    texture->set_base_scale(0.0f);
    EXPECT_EQ(texture->get_width(), 20) << "a scale of 0 is refused";
    EXPECT_EQ(out->errors().size(), 1u);

    out->clear();
    texture->set_source("<svg broken");
    // A source that can't be drawn gives a size of 0 and a null image. The text itself is kept, as
    // get_source() shows at the end.
    EXPECT_EQ(texture->get_width(), 0);
    EXPECT_TRUE(texture->get_image().is_null());
    EXPECT_EQ(texture->get_height(), 0);
    // Width, image and height were all asked for since the change, yet there is one error, so the
    // failed attempt is remembered and not repeated on each use.
    EXPECT_EQ(out->errors().size(), 1u) << "one error per change, not per use";
    EXPECT_EQ(texture->get_source(), "<svg broken");
}

class TextureLoaderTest : public ImageTest {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / "vx_texture_loader";
        // Clears what an interrupted run may have left, so a stale file can't be loaded in place
        // of a new one.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        engine::ProjectSettings::get_singleton()->set_resource_path(folder_.string());
    }
    void TearDown() override {
        // The settings object is a singleton that outlives the test, so the path is put back
        // before the folder it names is deleted.
        engine::ProjectSettings::get_singleton()->set_resource_path("");
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(TextureLoaderTest, PngAndSvgLoadAsTexturesAndBadFilesAsNothing) {
    ASSERT_EQ(sample_image()->save_png((folder_ / "ship.png").string()), engine::OK);
    std::ofstream(folder_ / "icon.svg") << svg_rect("7", "5");
    std::ofstream(folder_ / "fake.png") << "<html>not a picture</html>";
    {
        // The inner block closes the stream, so the header is on disk before the loader opens the
        // file. A width of 9000 is over the side limit of 8192.
        std::ofstream big(folder_ / "big.png", std::ios::binary);
        const auto header = png_header(9000, 10);
        big.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    }

    auto ship = engine::ResourceLoader::load("res://ship.png");
    ASSERT_TRUE(ship.is_valid());
    // The loader returns a general resource, and the cast is what shows that it is a texture.
    auto ship_texture = ship.cast<engine::Texture2D>();
    ASSERT_TRUE(ship_texture.is_valid());
    EXPECT_EQ(ship_texture->get_size(), engine::Vector2(3, 2));
    // A second load of the same path returns the same object, not an equal copy.
    EXPECT_EQ(engine::ResourceLoader::load("res://ship.png"), ship) << "cached per path";

    // The type hint is passed here and left out for the PNG, so the loader has to work both ways.
    auto icon = engine::ResourceLoader::load("res://icon.svg", "Texture2D").cast<engine::Texture2D>();
    ASSERT_TRUE(icon.is_valid());
    EXPECT_EQ(icon->get_size(), engine::Vector2(7, 5));
    EXPECT_TRUE(out->errors().empty());

    for (const char* path : {"res://fake.png", "res://big.png"}) {
        SCOPED_TRACE(path);
        out->clear();
        EXPECT_TRUE(engine::ResourceLoader::load(path).is_null());
        ASSERT_EQ(out->errors().size(), 1u);
        EXPECT_THAT(out->errors()[0], HasSubstr(path));
        EXPECT_FALSE(engine::ResourceLoader::has_cached(path));
    }
}

}  // namespace
