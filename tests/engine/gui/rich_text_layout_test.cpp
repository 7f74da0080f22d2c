// Rich text layout and drawing: table columns fitting their content and
// sharing a narrow width, wrapping, centring, the emphasis faces, the
// content height and fit_content, following the newest lines, and hostile
// content (deeply nested tables, one huge word) laying out without blowing up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/rich_text_layout.hpp"
#include "engine/theme/theme_db.hpp"
#include "tests/support/gui/gui_test.hpp"

namespace enginetest::gui {
namespace {

using engine::DrawStringCommand;
using engine::RichTextLabel;
using engine::RichTextPlacedRun;

class RichTextLayoutTest : public vxtest::GuiTest {
  protected:
    // BBCode is switched on before the text is set, so the tags are read on the first parse. The
    // tests don't free the returned node themselves.
    RichTextLabel* label(const std::string& bbcode, engine::Vector2 size) {
        auto* l = add<RichTextLabel>("Text");
        l->set_size(size);
        l->set_use_bbcode(true);
        l->set_text(bbcode);
        return l;
    }
    // Lays out the label's parsed content directly, apart from the layout the node uses for
    // drawing, so placements can be checked at any width. Only the regular and bold fonts are
    // filled in. The result is returned by value and must be kept in a variable while pointers
    // from find are in use.
    static engine::RichTextLayout lay_out(const RichTextLabel& l, float width) {
        engine::RichTextFonts fonts;
        fonts.regular = engine::ThemeDB::get_singleton()->get_fallback_font();
        fonts.bold = engine::ThemeDB::get_singleton()->get_fallback_font_styled(true, false);
        return engine::layout_rich_text(l.content().root(), fonts, width);
    }
    // Matches the whole text of a run, so words that share a run with others are not found by
    // themselves. The first match wins, and null means there is none.
    static const RichTextPlacedRun* find(const engine::RichTextLayout& layout, const std::string& text) {
        for (const RichTextPlacedRun& run : layout.runs) {
            if (run.text == text) return &run;
        }
        return nullptr;
    }
    // Measures in the regular face with no size given, so it is comparable only with runs that
    // have no bold or font size tag.
    static float width_of(const std::string& text) {
        return engine::ThemeDB::get_singleton()->get_fallback_font()->get_string_size(text).x;
    }
};

TEST_F(RichTextLayoutTest, TableColumnsFitTheirWidestCell) {
    auto* l = label("[table=2]\n[cell]Range:[/cell][cell]1,250[/cell]\n[cell]Bounty:[/cell][cell]300[/cell]\n",
                    {400, 200});
    const auto layout = lay_out(*l, 400.0f);
    const auto* range = find(layout, "Range:");
    const auto* bounty = find(layout, "Bounty:");
    const auto* distance = find(layout, "1,250");
    const auto* reward = find(layout, "300");
    // Comes before the comparisons because each of them reads through these pointers.
    ASSERT_TRUE(range && bounty && distance && reward);
    // The second column starts after the wider first cell (in whole pixels)
    // and the separation (3).
    EXPECT_FLOAT_EQ(distance->baseline.x, std::ceil(std::max(width_of("Range:"), width_of("Bounty:"))) + 3.0f);
    // An equal x puts 1,250 and 300 in one column, and the equal y below puts Range: and 1,250 in
    // one row.
    EXPECT_FLOAT_EQ(reward->baseline.x, distance->baseline.x);
    EXPECT_FLOAT_EQ(range->baseline.y, distance->baseline.y);
    EXPECT_GT(bounty->baseline.y, range->baseline.y);
    // Two rows make two lines, so the line breaks written around the cells add none of their own.
    EXPECT_EQ(layout.line_count, 2);
}

TEST_F(RichTextLayoutTest, NarrowTablesShareTheWidthAndWrapTheirCells) {
    const std::string message = "a long message that cannot fit on one line of this narrow label";
    auto* l = label("[table=2][cell]Ann:[/cell][cell]" + message + "[/cell][/table]", {160, 200});
    const auto layout = lay_out(*l, 160.0f);
    const auto* sender = find(layout, "Ann:");
    ASSERT_NE(sender, nullptr);
    EXPECT_FLOAT_EQ(sender->baseline.x, 0.0f);
    int message_lines = 0;
    for (const RichTextPlacedRun& run : layout.runs) {
        // The half pixel above the width of 160 leaves room for float rounding.
        EXPECT_LE(run.baseline.x + run.width, 160.5f) << run.text;
        if (run.text != "Ann:") {
            ++message_lines;
            // The sender's column keeps its word whole.
            EXPECT_GE(run.baseline.x, width_of("Ann:")) << run.text;
        }
    }
    // More than one run besides the sender's means that the message was broken over several lines.
    EXPECT_GT(message_lines, 1);
}

TEST_F(RichTextLayoutTest, WrappingCentringAndTheContentHeight) {
    auto* l = label("[center]Docked[/center]\nthe quick brown fox jumps over the lazy dog again and again", {120, 300});
    frame();
    const auto layout = lay_out(*l, 120.0f);
    const auto* title = find(layout, "Docked");
    ASSERT_NE(title, nullptr);
    // The spare width is halved and rounded down to a whole pixel: a title 43 pixels wide would
    // leave 77, and 38.5 becomes 38.
    EXPECT_FLOAT_EQ(title->baseline.x, std::floor((120.0f - width_of("Docked")) / 2.0f));
    for (const RichTextPlacedRun& run : layout.runs) {
        EXPECT_LE(run.baseline.x + run.width, 120.5f) << run.text;
        // The space at which a line breaks must belong to neither line, or it would add to the
        // width and shift the text. front() and back() need a text that is not empty, so no empty
        // run may be placed here.
        EXPECT_EQ(run.text.front() == ' ' || run.text.back() == ' ', false) << "'" << run.text << "'";
    }
    const auto font = engine::ThemeDB::get_singleton()->get_fallback_font();
    // One line for the title and at least three for the sentence.
    EXPECT_GE(l->get_line_count(), 4);
    // The height is rounded up once, after multiplying. Four lines of 18.3 would give 73.2 and so
    // 74, while rounding each line first would give 76.
    EXPECT_EQ(l->get_content_height(),
              static_cast<std::int64_t>(std::ceil(static_cast<float>(l->get_line_count()) * font->get_height(16))));
}

TEST_F(RichTextLayoutTest, EmphasisUsesTheFamilysBoldAndObliqueFaces) {
    auto* l = label("Hull\n[b]Hull[/b]\n[i]Hull[/i]\n[b][i]Hull[/i][/b]", {400, 100});
    frame();
    std::vector<DrawStringCommand> texts;
    for (const auto& c : *l->get_draw_commands()) {
        // The commands are copied out, so they can still be compared after a later frame records
        // new ones.
        if (const auto* s = std::get_if<DrawStringCommand>(&c); s && s->text == "Hull") texts.push_back(*s);
    }
    ASSERT_EQ(texts.size(), 4u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Compares all six pairs of the four lines: plain, bold, italic, and bold with italic.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            EXPECT_NE(texts[i].font->get_face(), texts[j].font->get_face()) << i << " and " << j;
        }
    }
    // Shows that the bold face also measures differently and is not just another object with the
    // same letters.
    EXPECT_GT(texts[1].font->get_string_size("Hull").x, texts[0].font->get_string_size("Hull").x);
    // A label with its own normal font and no bold one uses that font for bold text.
    const auto custom = engine::ThemeDB::make_default_font();
    l->add_theme_font_override("normal_font", custom);
    frame();
    // The commands are fetched again because the earlier list was recorded before the override.
    for (const auto& c : *l->get_draw_commands()) {
        if (const auto* s = std::get_if<DrawStringCommand>(&c)) {
            // Only normal_font was overridden, yet the italic lines are held to it as well as the
            // bold ones.
            EXPECT_EQ(s->font, custom);
        }
    }
}

TEST_F(RichTextLayoutTest, FitContentGrowsWithTheTextAndFollowingShowsTheNewest) {
    auto* l = label("one", {200, 10});
    l->set_fit_content(true);
    frame();
    // The height of one line, measured here so that the expectations below don't depend on the
    // font's real size.
    const float one_line = l->get_combined_minimum_size().y;
    // The label was made 10 pixels high, so a larger minimum must come from the text.
    EXPECT_GT(one_line, 10.0f);
    l->append_text("\ntwo\nthree");
    frame();
    // The pixel of slack covers heights that are rounded to whole pixels.
    EXPECT_NEAR(l->get_combined_minimum_size().y, 3.0f * one_line, 1.0f);
    EXPECT_NEAR(l->get_size().y, l->get_combined_minimum_size().y, 0.01f);

    // Without fit_content a short label cuts off what does not fit; following
    // shows the last lines instead of the first.
    auto* log = label("first\nsecond\nthird\nlast", {200, 2.5f * one_line});
    frame();
    // Reads the commands anew at each call, so call it after frame() to see the effect of a
    // change.
    auto shown = [&] {
        std::vector<std::string> out;
        for (const auto& c : *log->get_draw_commands()) {
            if (const auto* s = std::get_if<DrawStringCommand>(&c)) out.push_back(s->text);
        }
        return out;
    };
    // Two and a half lines fit, and the third is left out entirely, not drawn cut in half.
    EXPECT_THAT(shown(), testing::ElementsAre("first", "second"));
    log->set_scroll_following(true);
    frame();
    EXPECT_THAT(shown(), testing::ElementsAre("third", "last"));
}

TEST_F(RichTextLayoutTest, HostileContentLaysOutInBoundedWork) {
    // Sixty-four tables, each in the only cell of the one above it.
    std::string nested;
    // None of these 128 tags is closed, so the layout must also cope with tables and cells still
    // open at the end of the text.
    for (int i = 0; i < 64; ++i) nested += "[table=1][cell]";
    nested += "deep";
    auto* l = label(nested, {300, 100});
    frame();
    EXPECT_EQ(l->get_content_width() > 0, true);
    // One word far wider than the label is cut between characters.
    auto* word = label(std::string(20000, 'W'), {100, 100});
    frame();
    const auto layout = lay_out(*word, 100.0f);
    // Even 100 lines would mean 200 letters on each, far more than 100 pixels can hold.
    EXPECT_GT(layout.line_count, 100);
    for (const RichTextPlacedRun& run : layout.runs) EXPECT_LE(run.width, 100.5f);
    // [lb] and [rb] draw brackets.
    auto* brackets = label("[lb]x[rb]", {100, 40});
    frame();
    // The layout is a temporary that lasts until the comparison is done, which is enough for a
    // null check. The brackets and the x must form a single run, because find compares whole runs.
    EXPECT_NE(find(lay_out(*brackets, 100.0f), "[x]"), nullptr);
}

}  // namespace
}  // namespace enginetest::gui
