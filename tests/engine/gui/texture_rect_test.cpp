// TextureRect's placement of its texture for each stretch mode, and its
// minimum size for each expand mode.
#include <gtest/gtest.h>

#include "engine/gui/texture_rect.hpp"
#include "engine/output/output_capture.hpp"

namespace {

using engine::Rect2;
using engine::TextureRect;
using engine::Vector2;

TEST(TextureRectPlacement, EveryStretchMode) {
    // A 20 x 10 texture in a 100 x 40 rectangle.
    const Vector2 tex(20, 10);
    // The scales are 100 / 20 = 5 across and 40 / 10 = 4 down. Keeping the aspect takes the
    // smaller: 80 x 40, centred at (100 - 80) / 2 = 10. Unscaled and centred, the texture starts
    // at (100 - 20) / 2 = 40 and (40 - 10) / 2 = 15.
    const Vector2 size(100, 40);
    struct Case {
        std::int64_t mode;
        Rect2 rect;
        Rect2 source;
        bool tile;
    };
    const Case cases[] = {
        {TextureRect::STRETCH_SCALE, Rect2(0, 0, 100, 40), Rect2(), false},
        {TextureRect::STRETCH_TILE, Rect2(0, 0, 100, 40), Rect2(), true},
        {TextureRect::STRETCH_KEEP, Rect2(0, 0, 20, 10), Rect2(), false},
        {TextureRect::STRETCH_KEEP_CENTERED, Rect2(40, 15, 20, 10), Rect2(), false},
        {TextureRect::STRETCH_KEEP_ASPECT, Rect2(0, 0, 80, 40), Rect2(), false},
        {TextureRect::STRETCH_KEEP_ASPECT_CENTERED, Rect2(10, 0, 80, 40), Rect2(), false},
        // Covering scales by 5: the texture's middle 20 x 8 fills the rectangle.
        {TextureRect::STRETCH_KEEP_ASPECT_COVERED, Rect2(0, 0, 100, 40), Rect2(0, 1, 20, 8), false},
    };
    for (const Case& k : cases) {
        const TextureRect::Placement p = TextureRect::place(tex, size, k.mode);
        EXPECT_EQ(p.rect, k.rect) << k.mode;
        // The source rectangle is filled in only where part of the texture is cut away; the other
        // modes leave it empty.
        EXPECT_EQ(p.source, k.source) << k.mode;
        EXPECT_EQ(p.tile, k.tile) << k.mode;
    }
}

TEST(TextureRectPlacement, AnEmptyTextureOrRectangleStaysFinite) {
    // Covers all seven stretch modes, 0 to 6.
    for (std::int64_t mode = 0; mode <= 6; ++mode) {
        const TextureRect::Placement none = TextureRect::place(Vector2(), Vector2(50, 50), mode);
        // With no texture size there is no ratio to work out, so every mode falls back to the
        // whole rectangle.
        EXPECT_EQ(none.rect, Rect2(0, 0, 50, 50)) << mode;
        const TextureRect::Placement flat = TextureRect::place(Vector2(8, 8), Vector2(0, 0), mode);
        // An empty rectangle gives a scale of 0, and dividing by that would make the source
        // infinite or NaN.
        EXPECT_TRUE(std::isfinite(flat.rect.size.x) && std::isfinite(flat.source.size.x)) << mode;
    }
}

TEST(TextureRectModes, OutOfRangeModesAreRefused) {
    engine::OutputCapture out;
    auto* rect = engine::make_object<TextureRect>();
    rect->set_stretch_mode(7);
    rect->set_expand_mode(-1);
    // A refused mode leaves the old value in place, which on a new object is the default.
    EXPECT_EQ(rect->get_stretch_mode(), TextureRect::STRETCH_SCALE);
    EXPECT_EQ(rect->get_expand_mode(), TextureRect::EXPAND_KEEP_SIZE);
    EXPECT_EQ(out->errors().size(), 2u);
    // Nothing above touched the mouse filter, so this is the default of the class.
    EXPECT_EQ(rect->get_mouse_filter(), engine::Control::MOUSE_FILTER_PASS);
    rect->free();
}

}  // namespace
