// Golden pictures of the renderer: sprites under modulate, z-index, a
// canvas layer and a moved camera; plain and antialiased shapes and a
// string; PNG, SVG and grey SVG-source textures. Each golden is 320 x 180
// and was checked by eye when it was made (VX_UPDATE_GOLDEN=1 remakes them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/image/dpi_texture.hpp"
#include "engine/image/image_texture.hpp"
#include "engine/project/project_settings.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/scene/camera_2d.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/sprite_2d.hpp"
#include "engine/scene/window.hpp"
#include "engine/theme/theme_db.hpp"
#include "tests/engine/render/render_test_support.hpp"
#include "tests/support/render/golden.hpp"

namespace enginetest {
namespace {

using engine::Color;
using engine::Ref;
using engine::Vector2;

namespace fs = std::filesystem;

fs::path source_dir() {
    const char* dir = std::getenv("VX_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(".");
}

// A 24 x 16 ship-like picture: a light hull with a dark cockpit and a red
// stripe, transparent around it, so modulation and flips show.
Ref<engine::Texture2D> ship_texture() {
    auto image = engine::Image::create_empty(24, 16, false, engine::Image::FORMAT_RGBA8);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            const int half = (x * 8) / 24;  // the hull narrows to the nose at the right
            if (std::abs(y - 8) > 8 - half) continue;
            Color c{0.9f, 0.9f, 0.95f, 1.0f};
            if (x >= 14 && x < 18 && std::abs(y - 8) < 2) c = {0.1f, 0.2f, 0.4f, 1.0f};
            if (x < 6) c = {0.9f, 0.1f, 0.1f, 1.0f};
            image->set_pixel(x, y, c);
        }
    }
    return engine::ImageTexture::create_from_image(image);
}

class GoldenTest : public RenderTest {};

TEST_F(GoldenTest, SpritesUnderModulateZIndexLayerAndCamera) {
    const auto ship = ship_texture();
    auto* world = make<engine::Node2D>("World");
    root()->add_child(world);
    auto add_ship = [&](const char* name, Vector2 position, engine::Node* parent) {
        auto* sprite = make<engine::Sprite2D>(name);
        sprite->set_texture(ship);
        sprite->set_position(position);
        parent->add_child(sprite);
        return sprite;
    };
    // Plain, tinted, half-transparent, flipped, rotated and scaled ships.
    add_ship("Plain", {60, 40}, world);
    add_ship("Tinted", {110, 40}, world)->set_modulate({0.3f, 1.0f, 0.3f, 1.0f});
    add_ship("Faded", {160, 40}, world)->set_self_modulate({1.0f, 1.0f, 1.0f, 0.4f});
    add_ship("Flipped", {210, 40}, world)->set_flip_h(true);
    auto* turned = add_ship("Turned", {260, 40}, world);
    turned->set_rotation(1.5707964f);
    turned->set_scale({1.5f, 1.5f});
    // The world's modulate reaches every child.
    auto* fleet = make<engine::Node2D>("Fleet");
    fleet->set_modulate({1.0f, 0.6f, 0.2f, 1.0f});
    world->add_child(fleet);
    add_ship("Wing1", {60, 100}, fleet);
    add_ship("Wing2", {72, 106}, fleet)->set_z_index(1);  // above its later sibling
    add_ship("Wing3", {84, 112}, fleet);
    // A HUD layer that the camera does not move.
    auto* hud = make<engine::CanvasLayer>("Hud");
    hud->set_layer(1);
    root()->add_child(hud);
    add_probe("Frame", [](PaintProbe& self) {
        self.draw_rect({4, 4, 312, 172}, {1.0f, 1.0f, 0.0f, 1.0f}, false, 2.0f);
    }, hud);
    add_ship("HudShip", {290, 160}, hud);
    // The camera moves the world 20 px left and 10 px up.
    auto* camera = make<engine::Camera2D>("Camera");
    camera->set_anchor_mode(engine::Camera2D::ANCHOR_MODE_FIXED_TOP_LEFT);
    camera->set_position({-20, -10});
    root()->add_child(camera);
    camera->make_current();
    frame();
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/engine/render/golden/sprites.png"));
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(GoldenTest, LinesCirclesRectanglesAndAString) {
    const Ref<engine::Font> font = engine::ThemeDB::get_singleton()->get_fallback_font();
    ASSERT_TRUE(font.is_valid());
    add_probe("Shapes", [&](PaintProbe& self) {
        const Color white{1, 1, 1, 1};
        const Color cyan{0.2f, 0.9f, 1.0f, 1.0f};
        // Hairlines (width -1) and wide lines, plain and antialiased.
        self.draw_line({10, 10}, {150, 30}, white);
        self.draw_line({10, 20}, {150, 60}, white, -1.0f, true);
        self.draw_line({10, 40}, {150, 80}, cyan, 4.0f);
        self.draw_line({10, 55}, {150, 95}, cyan, 4.0f, true);
        // Circles: filled plain (the default), filled antialiased, outlined.
        self.draw_circle({190, 30}, 18, {1.0f, 0.3f, 0.3f, 1.0f});
        self.draw_circle({240, 30}, 18, {1.0f, 0.3f, 0.3f, 1.0f}, true, -1.0f, true);
        self.draw_circle({290, 30}, 18, white, false, 2.0f, true);
        // Rectangles: filled, outlined one pixel, outlined wide, translucent.
        self.draw_rect({170, 70, 40, 25}, {0.3f, 0.8f, 0.3f, 1.0f});
        self.draw_rect({220, 70, 40, 25}, white, false);
        self.draw_rect({270, 70, 40, 25}, {1.0f, 0.8f, 0.2f, 1.0f}, false, 3.0f);
        self.draw_rect({190, 80, 90, 10}, {0.2f, 0.2f, 1.0f, 0.5f});
        // A string on its baseline, and one centred in a width.
        self.draw_string(font, {10, 130}, "Hello, pilots! 123", engine::HORIZONTAL_ALIGNMENT_LEFT,
                         -1.0f, 16, white);
        self.draw_line({10, 130}, {300, 130}, {1.0f, 0.0f, 0.0f, 0.6f});
        self.draw_rect({10, 140, 300, 30}, {1, 1, 1, 0.15f});
        self.draw_string(font, {10, 162}, "Centred AVA", engine::HORIZONTAL_ALIGNMENT_CENTER,
                         300.0f, 20, {1.0f, 0.85f, 0.3f, 1.0f});
    });
    frame();
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/engine/render/golden/shapes.png"));
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(GoldenTest, PngSvgAndGreyTextures) {
    const fs::path folder = fs::temp_directory_path() / "vx_golden_textures";
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_EQ(ship_texture()->get_image()->save_png((folder / "ship.png").string()), engine::OK);
    fs::copy_file(source_dir() / "tests/engine/render/fixtures/badge.svg", folder / "badge.svg");
    engine::ProjectSettings::get_singleton()->set_resource_path(folder.string());
    const auto png = engine::ResourceLoader::load("res://ship.png").cast<engine::Texture2D>();
    const auto svg = engine::ResourceLoader::load("res://badge.svg").cast<engine::Texture2D>();
    engine::ProjectSettings::get_singleton()->set_resource_path("");
    fs::remove_all(folder);
    ASSERT_TRUE(png.is_valid());
    ASSERT_TRUE(svg.is_valid());
    std::ifstream badge(source_dir() / "tests/engine/render/fixtures/badge.svg");
    std::stringstream source;
    source << badge.rdbuf();
    const auto sharp = engine::DPITexture::create_from_string(source.str(), 2.0f);
    const auto grey = engine::DPITexture::create_from_string(source.str(), 2.0f, 0.0f);
    const auto broken = engine::DPITexture::create_from_string("<svg nope", 1.0f);

    add_probe("Textures", [&](PaintProbe& self) {
        self.draw_texture(png, {10, 10});
        self.draw_texture_rect(png, {40, 10, 72, 48}, false);         // stretched
        self.draw_texture_rect(png, {120, 10, 72, 48}, true);         // tiled
        self.draw_texture_rect_region(png, {200, 10, 48, 32}, {12, 0, 12, 16});
        self.draw_texture(png, {260, 10}, {0.4f, 0.6f, 1.0f, 1.0f});  // tinted
        self.draw_texture(svg, {10, 80});
        self.draw_texture(sharp, {60, 80});
        self.draw_texture(grey, {140, 80});
        self.draw_texture(broken, {220, 80});  // draws nothing
        self.draw_texture_rect(svg, {220, 80, 64, 64}, false, {1, 1, 1, 0.5f}, true);
    });
    frame();
    EXPECT_TRUE(vxtest::frame_matches_golden(*tree, "tests/engine/render/golden/textures.png"));
    EXPECT_EQ(out->errors().size(), 1u) << "only the broken source's error";
}

}  // namespace
}  // namespace enginetest
