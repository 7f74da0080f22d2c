// The wreck visual: the artwork found by exact file-name suffix, the grey
// texture and its fade, and the grey-disc fallback with its warning.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/image/dpi_texture.hpp"
#include "engine/scene/sprite_2d.hpp"
#include "extension/entities/debris.hpp"
#include "ship_test_fixture.hpp"

namespace vx::shiptest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Adds the debris artwork to the ship fixture, plus helpers that build a wreck and look inside it.
// A wreck with artwork has one sprite child, while the fallback has no child and draws on the
// wreck node itself, so the tests tell the two apart by the child count.
class DebrisTest : public ShipTest {
  protected:
    void SetUp() override {
        ShipTest::SetUp();
        mount("debris");
    }
    // The set-up runs before the node joins the tree, and a warning or a fade may start from
    // there, so tests that count output clear it before calling this. The position, angle and ids
    // are fixed values that the tests compare against.
    VxDebris* wreck(const char* ship, bool fade_in) {
        auto* d = engine::make_object<VxDebris>();
        d->setup(31, 3, ship, 50.0f, 60.0f, 0.75f, fade_in);
        d->set_z_index(-30);
        space->add_child(d);
        return d;
    }
    // Gives nullptr for a wreck without children, which is how the fallback looks.
    static engine::Sprite2D* sprite(VxDebris* d) {
        return d->get_child_count() ? engine::cast_to<engine::Sprite2D>(d->get_child(0)) : nullptr;
    }
    // Dereferences the sprite and its texture without a check, so call it just for a wreck known
    // to have artwork.
    static engine::String source(VxDebris* d) {
        return sprite(d)->get_texture().cast<engine::DPITexture>()->get_source();
    }
};

TEST_F(DebrisTest, ArtworkMatchesTheSuffixByExactBytes) {
    // The order is part of the test: two names end in "_hornet.svg", and the earlier one has to be
    // chosen.
    const std::vector<engine::String> names = {
        "alpha_hornet.svg", "beta_hornet.svg", "big_cruiser.SVG", "xwing.svg", "_.svg", "odd name_ü.svg",
    };
    struct Row {
        const char* id;
        const char* found;
    };
    const Row rows[] = {
        {"hornet", "alpha_hornet.svg"},  // the first listed wins
        {"cruiser", ""},                 // the extension is case-sensitive
        {"wing", ""},                    // the underscore is part of the suffix
        {"", "_.svg"},                   // an empty id looks for "_.svg"
        {"ü", "odd name_ü.svg"},
        {"Hornet", ""},
        {"a_hornet", ""},  // "_a_hornet.svg" is not a suffix of "alpha_hornet.svg"
        {"hornet.svg", ""},
    };
    // The suffix sought is an underscore, the id and ".svg". The id "wing" looks for "_wing.svg",
    // which "xwing.svg" does not end with, and "hornet.svg" looks for "_hornet.svg.svg".
    for (const Row& row : rows) EXPECT_EQ(VxDebris::find_artwork(names, row.id), row.found) << row.id;
}

TEST_F(DebrisTest, ArtworkIsAGreyTextureFadingToThirtyPercent) {
    VxDebris* d = wreck("hornet", true);
    EXPECT_EQ(d->get_debris_id(), 31);
    EXPECT_EQ(d->get_visual_id(), 3);
    EXPECT_EQ(d->get_ship_def_id(), "hornet");
    EXPECT_EQ(d->get_position(), engine::Vector2(50.0f, 60.0f));
    EXPECT_FLOAT_EQ(d->get_rotation(), 0.75f);
    ASSERT_NE(sprite(d), nullptr);
    EXPECT_FALSE(d->uses_fallback());
    auto texture = sprite(d)->get_texture().cast<engine::DPITexture>();
    ASSERT_TRUE(texture);
    EXPECT_THAT(texture->get_source(), HasSubstr("#ff0000"));  // alpha_hornet, not beta_hornet
    // The source keeps its red, as the line above shows. The grey comes from zero saturation on
    // the texture, so the artwork text needs no editing.
    EXPECT_EQ(texture->get_saturation(), 0.0f);
    EXPECT_TRUE(sprite(d)->is_centered());
    // The fade works on the sprite's alpha and leaves the wreck node opaque white. Fading both
    // would multiply the two alphas and end at 0.09 instead of 0.3.
    EXPECT_EQ(sprite(d)->get_modulate(), engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(d->get_modulate(), engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    run_for(0.5);
    // Half a second gives half of the final 0.3, so the fade is linear over one second. The
    // tolerance leaves room for the time falling between whole frames.
    EXPECT_NEAR(sprite(d)->get_modulate().a, 0.15f, 0.01f);
    run_for(0.55);
    // 1.05 s have passed in total, so the fade is over and the alpha must rest on its end value.
    EXPECT_FLOAT_EQ(sprite(d)->get_modulate().a, 0.3f);
    EXPECT_THAT(out->errors(), IsEmpty());
    EXPECT_THAT(out->warnings(), IsEmpty());
}

TEST_F(DebrisTest, WithoutFadeTheArtworkIsAtThirtyPercentAtOnce) {
    VxDebris* d = wreck("hornet", false);
    EXPECT_FLOAT_EQ(sprite(d)->get_modulate().a, 0.3f);
    // The alpha is set directly, with no tween behind it that could still change it later.
    EXPECT_TRUE(tree->get_processed_tweens().empty());
    // visual 0 and 3 look the same
    VxDebris* other = engine::make_object<VxDebris>();
    other->setup(32, 0, "hornet", 0.0f, 0.0f, 0.0f, false);
    space->add_child(other);
    EXPECT_EQ(source(other), source(d));
    EXPECT_EQ(sprite(other)->get_modulate(), sprite(d)->get_modulate());
}

TEST_F(DebrisTest, InvalidSvgGoesToTheTextureUnchecked) {
    VxDebris* d = wreck("broken", false);
    ASSERT_NE(sprite(d), nullptr);
    // The text arrives unchanged, trailing newline included. Artwork counts as found by its file
    // name, so bad content does not lead to the fallback.
    EXPECT_EQ(source(d), "not an svg at all\n");
    EXPECT_THAT(out->warnings(), IsEmpty());
}

TEST_F(DebrisTest, FallbackIsAGreyDiscWithTheWarning) {
    struct Row {
        const char* id;
        bool fade_in;
    };
    const Row rows[] = {{"cruiser", true}, {"wing", false}, {"nobody", true}};
    for (const Row& row : rows) {
        // Clearing for each row leaves just the next wreck's output, so the exact match below also
        // proves that one wreck warns once.
        out->clear();
        VxDebris* d = wreck(row.id, row.fade_in);
        EXPECT_TRUE(d->uses_fallback());
        EXPECT_EQ(d->get_child_count(), 0);
        EXPECT_THAT(out->warnings(),
                    ElementsAre("Debris: ship SVG not found for def_id '" + std::string(row.id) +
                                "', using gray circle fallback"));
        // Without a sprite the wreck node carries both the grey and the alpha: 0.5 in each colour
        // channel, with alpha starting at 0 for a fade or at 0.3 without one.
        EXPECT_EQ(d->get_modulate(), engine::Color(0.5f, 0.5f, 0.5f, row.fade_in ? 0.0f : 0.3f));
        // Drawing happens during a frame, so the list of draw commands is read after one has run.
        frame();
        ASSERT_NE(d->get_draw_commands(), nullptr);
        ASSERT_THAT(*d->get_draw_commands(), SizeIs(1));
        run_for(1.0);
        // Rows with and without a fade end at the same alpha, and the fade leaves the grey
        // untouched.
        EXPECT_FLOAT_EQ(d->get_modulate().a, 0.3f) << row.id;
        EXPECT_FLOAT_EQ(d->get_modulate().r, 0.5f);
    }
}

TEST_F(DebrisTest, MissingArtFolderTakesTheFallback) {
    // With this folder mounted there is no hornet artwork to find, so an id that works in the
    // other tests takes the fallback too.
    mount("squad_base");
    VxDebris* d = wreck("hornet", false);
    EXPECT_TRUE(d->uses_fallback());
    EXPECT_THAT(out->warnings(), SizeIs(1));
}

}  // namespace
}  // namespace vx::shiptest
