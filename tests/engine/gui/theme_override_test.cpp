// Theme lookup on controls: overrides over the default theme, the override
// property paths, lookups by theme type and the kinds' fallbacks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/gui/panel.hpp"
#include "engine/object/class_db.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/scene/control.hpp"
#include "engine/theme/default_theme.hpp"
#include "engine/theme/style_box_empty.hpp"
#include "engine/theme/style_box_flat.hpp"

namespace {

using engine::Color;
using engine::Control;
using engine::Ref;
using engine::StyleBox;
using engine::StyleBoxFlat;
using engine::Variant;
using testing::HasSubstr;

// kWhite is what the first test expects from the default theme's Label entry, so a colour read
// back as kRed must have come from an override.
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// A control of an engine class with default-theme items, freed at the end.
template <class T>
struct Owned {
    // The node is made with the holder and freed by its destructor, so it also goes when a failed
    // ASSERT leaves the test early.
    T* node = engine::make_object<T>();
    ~Owned() { node->free(); }
    T* operator->() const { return node; }
};

TEST(ThemeOverride, OverrideWinsOverTheDefaultAndRemovingRestoresIt) {
    // A control of the "Label" type reads the Label items; Control itself
    // stands in for it through the theme_type argument.
    Owned<Control> c;
    // These four reads come before any override and pin the defaults. The overrides set below are
    // kRed, 9 and 22, so none of them can be confused with white, 4 or 16.
    EXPECT_EQ(c->get_theme_color("font_color", "Label"), kWhite);
    EXPECT_EQ(c->get_theme_constant("separation", "VBoxContainer"), 4);
    EXPECT_EQ(c->get_theme_constant("margin_left", "MarginContainer"), 0);
    EXPECT_EQ(c->get_theme_font_size("font_size", "Label"), 16);

    c->add_theme_color_override("font_color", kRed);
    c->add_theme_constant_override("separation", 9);
    c->add_theme_font_size_override("font_size", 22);
    // The reference is kept for the whole test, so the style that comes back can be compared with
    // this very one, both while it is set and after its removal.
    Ref<StyleBoxFlat> flat = engine::make_ref<StyleBoxFlat>();
    c->add_theme_stylebox_override("panel", flat);

    // Without a type argument the lookup is for the control's own type, which is where overrides
    // count. The same name asked for under "Label" further down still gives the theme's white.
    EXPECT_EQ(c->get_theme_color("font_color"), kRed);
    EXPECT_EQ(c->get_theme_constant("separation"), 9);
    EXPECT_EQ(c->get_theme_font_size("font_size"), 22);
    EXPECT_EQ(c->get_theme_stylebox("panel"), Ref<StyleBox>(flat));
    EXPECT_TRUE(c->has_theme_color_override("font_color"));
    // The overrides belong to the control's own type only.
    EXPECT_EQ(c->get_theme_color("font_color", "Label"), kWhite);

    c->remove_theme_color_override("font_color");
    c->remove_theme_constant_override("separation");
    c->remove_theme_font_size_override("font_size");
    c->remove_theme_stylebox_override("panel");
    EXPECT_FALSE(c->has_theme_color_override("font_color"));
    // Control has no font_color of its own, so once the override is gone the item is absent
    // altogether. The 0 and 16 read next are the fallbacks for a constant and a font size, not
    // restored items.
    EXPECT_FALSE(c->has_theme_color("font_color"));
    EXPECT_EQ(c->get_theme_constant("separation"), 0);
    EXPECT_EQ(c->get_theme_font_size("font_size"), 16);
    EXPECT_NE(c->get_theme_stylebox("panel"), Ref<StyleBox>(flat));
}

TEST(ThemeOverride, ClassesReadTheirOwnTypeAndThenTheirBases) {
    Owned<engine::Panel> panel;
    // Panel's own style comes from the "Panel" entry without a type name.
    EXPECT_TRUE(panel->has_theme_stylebox("panel"));
    // The cast gives null for any other kind of style, so this checks that the style is a
    // StyleBoxFlat and not merely that something was returned.
    EXPECT_NE(Ref<StyleBoxFlat>(engine::cast_to<StyleBoxFlat>(panel->get_theme_stylebox("panel").ptr())),
              nullptr);
    // A type without its own item finds its base class's.
    engine::get_default_theme()->set_constant("probe_constant", "Control", 7);
    // Panel has no item of this name, so the lookup moves on from "Panel" to "Control" and finds
    // 7. A failed lookup would give the constant fallback, 0. Naming "Panel" explicitly takes the
    // same way up the bases.
    EXPECT_EQ(panel->get_theme_constant("probe_constant"), 7);
    EXPECT_TRUE(panel->has_theme_constant("probe_constant", "Panel"));
    // The default theme is shared with other controls and outlasts this one, so the probe has to
    // be taken out again. Setting an item to a null Variant removes it, as the next check
    // confirms.
    engine::get_default_theme()->set_item(engine::THEME_DATA_TYPE_CONSTANT, "probe_constant",
                                          "Control", Variant());
    EXPECT_FALSE(panel->has_theme_constant("probe_constant"));
}

TEST(ThemeOverride, UnknownItemsGiveEachKindsFallback) {
    Owned<Control> c;
    EXPECT_EQ(c->get_theme_color("no_such_color"), Color());
    EXPECT_EQ(c->get_theme_constant("no_such_constant"), 0);
    EXPECT_EQ(c->get_theme_font_size("no_such_size"), 16);
    Ref<StyleBox> fallback = c->get_theme_stylebox("no_such_style");
    // A missing style still gives a valid object, one whose minimum size is zero, so a caller can
    // measure it without testing for null. Icons differ: a missing icon is null. The ASSERT guards
    // the dereference that follows.
    ASSERT_TRUE(fallback.is_valid());
    EXPECT_EQ(fallback->get_minimum_size(), engine::Vector2());
    EXPECT_TRUE(c->get_theme_icon("no_such_icon").is_null());
    // The getter's result can't tell a fallback from a real item; the has_ query can.
    EXPECT_FALSE(c->has_theme_stylebox("no_such_style"));
}

TEST(ThemeOverride, FontSizesClampToOneThrough1024) {
    Owned<Control> c;
    struct Case {
        std::int64_t given;
        std::int64_t kept;
    };
    // 0 and -5 are raised to 1 and 5000 is cut to 1024, while the two bounds themselves pass
    // unchanged. Each round replaces the override left by the round before.
    for (const Case& k : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{1024, 1024}, Case{5000, 1024}}) {
        c->add_theme_font_size_override("font_size", k.given);
        EXPECT_EQ(c->get_theme_font_size("font_size"), k.kept) << k.given;
    }
    // The property path goes through the same clamp as the method, and reading it back gives the
    // stored 1024, not the 100000 that was passed.
    c->set("theme_override_font_sizes/font_size", 100000);
    EXPECT_EQ(c->get("theme_override_font_sizes/font_size"), Variant(1024));
}

TEST(ThemeOverride, PathsSetGetAndRemoveEveryKind) {
    // Declared before the control, so it is destroyed after it.
    engine::OutputCapture out;
    Owned<Control> c;
    Ref<StyleBoxFlat> flat = engine::make_ref<StyleBoxFlat>();
    struct Case {
        const char* path;
        Variant value;
    };
    // The name after the slash is free: "any_name_at_all" is accepted although no theme item is
    // known by it.
    const Case cases[] = {
        {"theme_override_colors/font_color", kRed},
        {"theme_override_colors/any_name_at_all", kWhite},
        {"theme_override_constants/margin_left", 12},
        {"theme_override_font_sizes/font_size", 20},
        {"theme_override_styles/panel", Variant(flat)},
    };
    for (const Case& k : cases) {
        // A path whose override isn't set reads as a null Variant, and the removal loop below
        // relies on the same meaning.
        EXPECT_EQ(c->get(k.path), Variant()) << k.path;
        EXPECT_TRUE(c->set(k.path, k.value)) << k.path;
        EXPECT_EQ(c->get(k.path), k.value) << k.path;
    }
    // The values were written through paths and are read here through the typed getters, so both
    // ways must share one store.
    EXPECT_EQ(c->get_theme_color("font_color"), kRed);
    EXPECT_EQ(c->get_theme_constant("margin_left"), 12);
    EXPECT_EQ(c->get_theme_stylebox("panel"), Ref<StyleBox>(flat));
    for (const Case& k : cases) {
        // Null counts as a request to remove the override, so set() returns true and reports no
        // error, unlike a value of the wrong type.
        EXPECT_TRUE(c->set(k.path, Variant())) << k.path;
        EXPECT_EQ(c->get(k.path), Variant()) << k.path;
    }
    EXPECT_FALSE(c->has_theme_color_override("font_color"));
    EXPECT_FALSE(c->has_theme_stylebox_override("panel"));
    EXPECT_THAT(out->errors(), testing::IsEmpty());
}

TEST(ThemeOverride, PathValuesMustFitTheirKind) {
    engine::OutputCapture out;
    Owned<Control> c;
    // Two overrides are in place beforehand, so a refused value can be seen to leave an existing
    // override alone as well as to create no new one.
    c->add_theme_color_override("font_color", kRed);
    c->add_theme_constant_override("separation", 3);
    struct Case {
        const char* path;
        Variant value;
    };
    // Nothing is converted to fit: 2.5 isn't rounded to a constant, "16" isn't parsed as a size,
    // and a resource of the wrong class is no better than a plain number.
    const Case refused[] = {
        {"theme_override_colors/font_color", 5},
        {"theme_override_colors/font_color", "red"},
        {"theme_override_constants/separation", 2.5},
        {"theme_override_constants/separation", kRed},
        {"theme_override_font_sizes/font_size", "16"},
        {"theme_override_styles/panel", Variant(engine::make_ref<engine::Theme>())},
        {"theme_override_fonts/font", Variant(engine::make_ref<StyleBoxFlat>())},
        {"theme_override_icons/icon", 1},
    };
    for (const Case& k : refused) {
        EXPECT_FALSE(c->set(k.path, k.value)) << k.path;
    }
    // One error for each refused set, in the order of the table, so the first error must name the
    // first path.
    EXPECT_EQ(out->errors().size(), std::size(refused));
    EXPECT_THAT(out->errors().front(), HasSubstr("theme_override_colors/font_color"));
    // Nothing changed.
    EXPECT_EQ(c->get_theme_color("font_color"), kRed);
    EXPECT_EQ(c->get_theme_constant("separation"), 3);
    EXPECT_FALSE(c->has_theme_font_size_override("font_size"));
    EXPECT_FALSE(c->has_theme_stylebox_override("panel"));
}

TEST(ThemeOverride, PrefixesWithoutANameAreOrdinaryUnknownProperties) {
    engine::OutputCapture out;
    Owned<Control> c;
    // With nothing after the slash there is no item to override, so set() fails as it does for the
    // misspelt prefix below, and no override with an empty name is stored.
    EXPECT_FALSE(c->set("theme_override_colors/", kRed));
    EXPECT_FALSE(c->set("theme_override_colours/font_color", kRed));
    EXPECT_FALSE(c->has_theme_color_override(""));
}

TEST(ThemeOverride, ByNameCallsReachTheOverrideMethods) {
    Owned<Control> c;
    // call() finds the method by its name, takes the item name as a StringName and hands its
    // result back as a Variant, hence the wrapped values in the comparisons.
    c->call("add_theme_color_override", engine::StringName("font_color"), kRed);
    EXPECT_EQ(c->call("get_theme_color", engine::StringName("font_color")), Variant(kRed));
    EXPECT_EQ(c->call("has_theme_color_override", engine::StringName("font_color")), Variant(true));
    EXPECT_EQ(c->call("get_theme_constant", engine::StringName("separation"),
                      engine::StringName("BoxContainer")),
              Variant(4));
}

}  // namespace
