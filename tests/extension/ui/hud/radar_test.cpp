/*
 * Checks the radar picture pixel by pixel. The radar paints a 512 by 512 image and copies it to
 * the texture its rect shows: a black ground, grid bands five pixels wide, the points as discs and
 * a white disc in the middle, each over what came before. World positions are taken relative to
 * the centre position, which lands on pixel 256. Setting center_position alone does not repaint,
 * so tests follow it with a called setter that does, then probe or count pixels.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/gui/texture_rect.hpp"
#include "engine/image/image.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/dictionary.hpp"
#include "extension/ui/radar.hpp"
#include "tests/extension/ui/hud/hud_fixture.hpp"

namespace vxtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using engine::Array;
using engine::Color;
using engine::Dictionary;
using engine::Vector2;
using vx::VxRadar;

const Color kBlack(0, 0, 0, 1);
const Color kWhite(1, 1, 1, 1);
const Color kRed(1, 0, 0, 1);
const Color kGreen(0, 1, 0, 1);
const Color kBlue(0, 0, 1, 1);

Dictionary point(Vector2 position, Color color) {
    Dictionary d;
    d.set("position", position);
    d.set("color", color);
    return d;
}

Array points(std::initializer_list<Dictionary> list) {
    Array a;
    for (const Dictionary& d : list) a.push_back(d);
    return a;
}

class RadarTest : public HudTest {
  protected:
    // The rect is in place before the radar joins the tree, where it draws its first picture at
    // once.
    VxRadar* make_radar() {
        auto* radar = engine::make_object<VxRadar>();
        radar->set_name("Radar");
        rect = unique_child<engine::TextureRect>(radar, "Texture");
        root()->add_child(radar);
        return radar;
    }
    Color pixel(const VxRadar* radar, int x, int y) const { return radar->image()->get_pixel(x, y); }
    long count(const VxRadar* radar, Color color) const {
        long n = 0;
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) n += pixel(radar, x, y) == color;
        return n;
    }
    engine::TextureRect* rect = nullptr;
};

// A disc holds the pixels within 4 of its middle: a row of 9, then above and below it rows of 7,
// 7, 5 and 1, so 9 + 2 * 20 = 49.
constexpr long kDiscPixels = 49;

TEST_F(RadarTest, DefaultPictureHasTheBandsThroughTheCentre) {
    VxRadar* radar = make_radar();
    ASSERT_TRUE(radar->image());
    EXPECT_EQ(rect->get_texture(), engine::Ref<engine::Texture2D>(radar->texture()));
    EXPECT_EQ(radar->image()->get_width(), 512);
    EXPECT_EQ(radar->image()->get_format(), engine::Image::FORMAT_RGBA8);
    // One band each way, less the 5 by 5 crossing counted twice, gives 5095. The white centre disc
    // adds nothing, since it lies wholly inside the bands.
    EXPECT_EQ(count(radar, kWhite), 5 * 512 * 2 - 25);
    for (int x : {253, 259}) EXPECT_EQ(pixel(radar, x, 100), kBlack) << x;
    for (int x : {254, 258}) EXPECT_EQ(pixel(radar, x, 100), kWhite) << x;
    EXPECT_EQ(pixel(radar, 100, 253), kBlack);
    EXPECT_EQ(pixel(radar, 100, 254), kWhite);
    // The texture shows what the image holds.
    EXPECT_EQ(radar->texture()->get_image()->get_pixel(256, 10), kWhite);
    EXPECT_EQ(radar->texture()->get_image()->get_pixel(10, 10), kBlack);
}

TEST_F(RadarTest, GridWindows) {
    VxRadar* radar = make_radar();
    radar->call("set_grid_color", kBlue);
    // Each multiple of the spacing in view gets a band, and spacings below 1 act as 1, which fills
    // the picture. In the row cut at the left edge, world x 0 falls on pixel 0, so 3 of the 5
    // columns remain, and 37 of the centre disc's 49 pixels hide the row band. A NaN centre acts
    // as world 0. A blue count of -1 skips that check.
    const struct {
        const char* what;
        Vector2 centre;
        std::int64_t width, height;
        long blue;
        Color at_0_0;
    } cases[] = {
        {"no multiple in the window", {500, 500}, 1000, 1000, 0, kBlack},
        {"negative centre", {-1000, -1000}, 1000, 1000, 5 * 512 * 2 - 25 - kDiscPixels, kBlack},
        {"every line", {0, 0}, 0, -5, 512 * 512 - kDiscPixels, kBlue},
        {"spacing 100", {0, 0}, 100, 100000, 25 * 512 + 5 * 512 - 125 - kDiscPixels, kBlack},
        {"band cut at the left edge", {256, 1000}, 1000, 1000, 3 * 512 + 5 * 512 - 15 - 37, kBlue},
        {"huge centre", {1e30f, -1e30f}, 1000, 1000, -1, kBlack},
        {"NaN centre", {NAN, NAN}, 1000, 1000, 5 * 512 * 2 - 25 - kDiscPixels, kBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        radar->set("center_position", c.centre);
        radar->call("set_sector_size", c.width, c.height);
        // This call stores a width below 1 as 1; the properties, tested below, keep the raw value
        // and still draw.
        EXPECT_EQ(radar->get_sector_width(), std::max<std::int64_t>(c.width, 1));
        EXPECT_EQ(count(radar, kWhite), kDiscPixels);
        if (c.blue >= 0) {
            EXPECT_EQ(count(radar, kBlue), c.blue);
        }
        EXPECT_EQ(pixel(radar, 0, 0), c.at_0_0);
    }
    // Spacing 100 from -256 to 255: columns at -200, -100, 0, 100, 200.
    radar->set("center_position", Vector2(0, 0));
    radar->call("set_sector_size", 100, 100000);
    for (int k : {56, 156, 256, 356, 456}) EXPECT_EQ(pixel(radar, k + 2, 10), kBlue) << k;
    EXPECT_EQ(pixel(radar, 53, 10), kBlack);
    EXPECT_EQ(pixel(radar, 10, 258), kBlue);  // the one row at y 0
}

TEST_F(RadarTest, SpacingsBelowOneThroughThePropertiesStillDraw) {
    VxRadar* radar = make_radar();
    radar->set("sector_width", 0);
    radar->set("sector_height", -5);
    EXPECT_EQ(radar->get("sector_width").to<std::int64_t>(), 0);
    EXPECT_EQ(radar->get("sector_height").to<std::int64_t>(), -5);
    radar->call("set_grid_color", kRed);
    EXPECT_EQ(count(radar, kRed), 512 * 512 - kDiscPixels);
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(RadarTest, PointsAreDiscsClippedAtTheEdges) {
    VxRadar* radar = make_radar();
    // Rows and columns far from the grid bands.
    const struct {
        const char* what;
        Vector2 position;
        std::vector<std::pair<int, int>> red;
        std::vector<std::pair<int, int>> not_red;
        long red_count;
    } cases[] = {
        {"inside", {-100, -100}, {{156, 156}, {152, 156}, {156, 160}}, {{151, 156}, {159, 159}}, 49},
        {"right edge", {259, -100}, {{511, 156}}, {{511, 155}, {510, 156}}, 1},
        {"dropped beyond the right edge", {260, -100}, {}, {{511, 156}}, 0},
        {"left edge", {-260, -100}, {{0, 156}}, {{0, 155}, {1, 156}}, 1},
        {"bottom edge", {-100, 259}, {{156, 511}}, {}, 1},
        {"floor not truncation", {-0.5f, -100}, {{251, 156}, {259, 156}}, {{260, 156}}, 49},
        {"corner", {-257, -257}, {{0, 0}, {1, 1}, {0, 2}}, {{0, 3}}, 8},
        {"under the centre disc", {0.9f, 0.9f}, {}, {{256, 256}}, 0},
        {"NaN lands on world 0", {NAN, NAN}, {}, {{256, 256}}, 0},
        {"far away", {1e30f, -1e30f}, {}, {}, 0},
    };
    // World -100 is pixel 156, and (159, 159) lies 3 and 3 away from it, 18 against 16 when
    // squared, so outside the disc. A middle at 259 becomes 515 and reaches column 511 with one
    // pixel; 260 reaches none. -0.5 floors to -1 and gives columns 251 to 259, where truncation
    // would give 252 to 260. The corner disc, with its middle at (-1, -1), leaves 8 pixels in
    // view.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        radar->call("set_radar_points", points({point(c.position, kRed)}));
        for (auto [x, y] : c.red) EXPECT_EQ(pixel(radar, x, y), kRed) << x << "," << y;
        for (auto [x, y] : c.not_red) EXPECT_NE(pixel(radar, x, y), kRed) << x << "," << y;
        // The exact count also catches stray pixels, such as ones wrapped round to the opposite
        // edge.
        EXPECT_EQ(count(radar, kRed), c.red_count);
    }
}

TEST_F(RadarTest, LaterPointsPaintOverEarlierAndDefaultsApply) {
    VxRadar* radar = make_radar();
    radar->call("set_grid_color", kBlue);
    Dictionary plain;
    plain.set("position", Vector2(-100, -100));
    Dictionary nowhere;
    nowhere.set("color", kGreen);
    // With the centre at x 100, world -100 is column 56 and -98 is column 58. The red and white
    // discs start at column 52 and the green one at 54, so 52 shows white over red.
    radar->set("center_position", Vector2(100, 0));
    radar->call("set_radar_points",
                points({point({-100, -100}, kRed), plain, point({-98, -100}, kGreen), nowhere}));
    EXPECT_EQ(pixel(radar, 52, 156), kWhite);  // the white point over the red one
    EXPECT_EQ(pixel(radar, 62, 156), kGreen);
    EXPECT_EQ(pixel(radar, 54, 156), kGreen);  // the green point over the white one
    EXPECT_EQ(count(radar, kRed), 0);
    // The point without a position sits at world (0, 0), left of the centre.
    EXPECT_EQ(pixel(radar, 156, 256), kGreen);
    // One warning only: a missing position is reported, while a missing colour silently becomes
    // white.
    EXPECT_THAT(out->warnings(),
                ElementsAre(::testing::HasSubstr(
                    "Radar: radar point missing 'position' key, defaulting to (0,0)")));
}

TEST_F(RadarTest, BadPointsEndTheRefreshAndKeepThePicture) {
    VxRadar* radar = make_radar();
    radar->call("set_radar_points", points({point({-100, -100}, kRed)}));
    const engine::PackedByteArray shown = radar->texture()->get_image()->get_data();

    Dictionary bad_position;
    bad_position.set("position", "here");
    Dictionary bad_color = point({-100, -100}, kGreen);
    bad_color.set("color", 7);
    Array not_a_dictionary;
    not_a_dictionary.push_back(Vector2(1, 2));
    // In the second array a good green point comes before the bad one, so a refresh that fails
    // half way must not reach the texture either.
    for (const Array& bad :
         {points({bad_position}), points({point({0, 0}, kGreen), bad_color}), not_a_dictionary}) {
        out->clear();
        radar->call("set_radar_points", bad);
        EXPECT_EQ(out->errors().size(), 1u);
        EXPECT_EQ(radar->texture()->get_image()->get_data(), shown);
    }
    radar->call("set_radar_points", Array());
    EXPECT_EQ(count(radar, kRed), 0);
}

TEST_F(RadarTest, RepaintsOnlyWhenSetInsideTheTreeAndVisible) {
    VxRadar* radar = make_radar();
    // No grid line is in view around (500, 500), so a repaint would remove the bands; that makes
    // any refresh visible at this pixel.
    radar->set("center_position", Vector2(500, 500));
    EXPECT_EQ(pixel(radar, 256, 10), kWhite);  // unchanged until a refresh
    radar->hide();
    radar->call("set_grid_color", kRed);
    EXPECT_EQ(pixel(radar, 256, 10), kWhite);
    radar->show();
    radar->call("set_grid_color", kRed);
    EXPECT_EQ(pixel(radar, 256, 10), kBlack);
    EXPECT_EQ(count(radar, kWhite), kDiscPixels);

    auto* outside = engine::make_object<VxRadar>();
    outside->call("set_sector_size", 5, 5);
    // No image exists before the radar joins the tree, though the size is stored.
    EXPECT_FALSE(outside->image());
    EXPECT_EQ(outside->get_sector_width(), 5);
    outside->free();
}

TEST_F(RadarTest, ThousandsOfPoints) {
    VxRadar* radar = make_radar();
    Array many;
    // x runs from -350 to 349 and y from -250 to 249, so many points fall outside the picture at
    // the sides and have to be dropped without an error.
    for (int i = 0; i < 5000; ++i) {
        many.push_back(point({static_cast<float>(i % 700 - 350), static_cast<float>(i / 10 - 250)},
                             Color(0, 0.5f, 0, 1)));
    }
    radar->call("set_radar_points", many);
    EXPECT_THAT(out->errors(), IsEmpty());
    EXPECT_EQ(pixel(radar, 256, 256), kWhite);
}

}  // namespace
}  // namespace vxtest
