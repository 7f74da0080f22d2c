// RichTextLabel: the text property against the content, BBCode parsing
// (tags, tables across appends, literal unknown and broken tags, the depth
// limit) and by-name calls reaching a derived class first.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "engine/gui/rich_text_label.hpp"
#include "engine/object/class_db.hpp"
#include "engine/theme/named_colors.hpp"

namespace {

using engine::Color;
using engine::RichTextBlock;
using engine::RichTextLabel;
using engine::RichTextRun;
using engine::RichTextTable;

// Owns one node for the length of a test. The member initialiser makes the node before the
// constructor body sets the BBCode switch, and the destructor frees it even when a failed ASSERT
// leaves the test early. Keep it a local and don't copy it, since each copy would free the same
// node.
struct Label {
    RichTextLabel* node = engine::make_object<RichTextLabel>();
    explicit Label(bool bbcode = true) { node->set_use_bbcode(bbcode); }
    ~Label() { node->free(); }
    RichTextLabel* operator->() const { return node; }
};

// The runs of a block, in order.
std::vector<const RichTextRun*> runs(const RichTextBlock& block) {
    std::vector<const RichTextRun*> out;
    for (const auto& item : block.items) {
        // get_if gives null for an item of another kind, so tables are skipped without an error.
        // The pointers lead into the block's own items and must not be used after the content is
        // rebuilt.
        if (const auto* run = std::get_if<RichTextRun>(&item)) out.push_back(run);
    }
    return out;
}

// Gives null when the block holds no table at its top level. The block's unique_ptr keeps
// ownership, so the result must not be deleted or kept past a change of the content.
const RichTextTable* first_table(const RichTextBlock& block) {
    for (const auto& item : block.items) {
        if (const auto* table = std::get_if<std::unique_ptr<RichTextTable>>(&item)) return table->get();
    }
    return nullptr;
}

TEST(RichTextSource, FollowsSetTextAppendsAndClear) {
    Label label;
    struct Step {
        const char* what;
        std::function<void(RichTextLabel&)> act;
        const char* text;
        const char* source;
        const char* parsed;
    };
    // The rows run in order on one label, so each expectation builds on the rows before it. Only
    // set_text moves `text`; appends and clear change the source and the parsed text alone. In the
    // "add" row the literal "[x]" enters the source as "[lb]x]", so parsing the source again shows
    // "[x]" and opens no tag.
    const Step steps[] = {
        {"set", [](RichTextLabel& l) { l.set_text("[b]A[/b]"); }, "[b]A[/b]", "[b]A[/b]", "A"},
        {"append", [](RichTextLabel& l) { l.append_text("[i]B[/i]"); }, "[b]A[/b]", "[b]A[/b][i]B[/i]", "AB"},
        {"add", [](RichTextLabel& l) { l.add_text("[x]"); }, "[b]A[/b]", "[b]A[/b][i]B[/i][lb]x]", "AB[x]"},
        {"clear", [](RichTextLabel& l) { l.clear(); }, "[b]A[/b]", "", ""},
        {"append after clear", [](RichTextLabel& l) { l.append_text("C"); }, "[b]A[/b]", "C", "C"},
        {"set again", [](RichTextLabel& l) { l.set_text("D[br]E"); }, "D[br]E", "D[br]E", "D\nE"},
        {"set empty", [](RichTextLabel& l) { l.set_text(""); }, "", "", ""},
    };
    for (const Step& step : steps) {
        step.act(*label.node);
        EXPECT_EQ(label->get_text(), step.text) << step.what;
        EXPECT_EQ(label->bbcode_source(), step.source) << step.what;
        EXPECT_EQ(label->get_parsed_text(), step.parsed) << step.what;
    }
}

TEST(RichTextSource, WithoutBbcodeTheTextIsShownAsWritten) {
    Label label(false);
    label->set_text("[b]x[/b]");
    EXPECT_EQ(label->get_parsed_text(), "[b]x[/b]");
    // Switching BBCode on rebuilds the content from `text`.
    label->set_use_bbcode(true);
    // The text was not set a second time, so the stored string must have been parsed again for the
    // tags to go.
    EXPECT_EQ(label->get_parsed_text(), "x");
}

TEST(RichTextParse, TagsStyleTheirRuns) {
    Label label;
    label->set_text("a[b]b[i]c[/i][/b][u]d[/u][s]e[/s][color=gray]f[/color][font_size=30]g[/font_size]"
                    "[center]h[/center][right]i[/right]");
    // Every letter from a to i has a style unlike its neighbours', so each becomes a run of its
    // own and r[0] to r[8] follow the alphabet.
    const auto r = runs(label->content().root());
    // Must stop the test on a mismatch, because the lines below index up to r[8].
    ASSERT_EQ(r.size(), 9u);
    EXPECT_FALSE(r[0]->style.bold);
    EXPECT_TRUE(r[1]->style.bold);
    EXPECT_TRUE(r[2]->style.bold && r[2]->style.italic);
    // The d comes after [/b], so this also shows that closing a tag takes its style away again.
    EXPECT_TRUE(r[3]->style.underline && !r[3]->style.bold);
    EXPECT_TRUE(r[4]->style.strikethrough);
    ASSERT_TRUE(r[5]->style.has_color);
    // 190 / 255 is about 0.745; the web_gray value of 128 / 255, about 0.502, would fail here.
    EXPECT_NEAR(r[5]->style.color.r, 0.745f, 0.001f);
    EXPECT_EQ(r[6]->style.font_size, 30);
    EXPECT_EQ(r[7]->style.alignment, engine::HORIZONTAL_ALIGNMENT_CENTER);
    EXPECT_EQ(r[8]->style.alignment, engine::HORIZONTAL_ALIGNMENT_RIGHT);
    EXPECT_EQ(label->content().open_tag_count(), 0u);
}

TEST(RichTextParse, ColourValues) {
    struct Case {
        const char* text;
        Color color;
    };
    // Names match without regard to case or spaces, as "Dark Green" shows. Hex works with or
    // without the #: in "f00" each digit is doubled to ff0000, and in "#ff000080" the last pair is
    // the alpha, 0x80 = 128.
    const Case cases[] = {
        {"gray", {190 / 255.0f, 190 / 255.0f, 190 / 255.0f, 1}},
        {"green", {0, 1, 0, 1}},
        {"web_gray", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"Dark Green", {0, 100 / 255.0f, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"orange", {1, 165 / 255.0f, 0, 1}},
        {"#00aaff", {0, 170 / 255.0f, 1, 1}},
        {"#FF7F00", {1, 127 / 255.0f, 0, 1}},
        {"#ff000080", {1, 0, 0, 128 / 255.0f}},
        {"f00", {1, 0, 0, 1}},
    };
    for (const Case& k : cases) {
        const std::optional<Color> c = engine::parse_color_text(k.text);
        // Ends the test at the first text that gives no colour, since reading through an empty
        // optional is undefined.
        ASSERT_TRUE(c.has_value()) << k.text;
        // One step of an 8-bit channel is 1 / 255, about 0.004, so this tolerance forgives float
        // rounding but not a channel that is off by one.
        EXPECT_NEAR(c->r, k.color.r, 1e-4f) << k.text;
        EXPECT_NEAR(c->g, k.color.g, 1e-4f) << k.text;
        EXPECT_NEAR(c->b, k.color.b, 1e-4f) << k.text;
        EXPECT_NEAR(c->a, k.color.a, 1e-4f) << k.text;
    }
    // In order: nothing at all, a digit count that fits no form, digits that are not hex, an
    // unknown name, and a known name with a character too many.
    for (const char* bad : {"", "#12345", "#ggg", "notacolour", "red;"}) {
        EXPECT_FALSE(engine::parse_color_text(bad).has_value()) << bad;
    }
}

TEST(RichTextParse, UnknownBrokenAndUnbalancedTagsStayText) {
    struct Case {
        const char* bbcode;
        const char* parsed;
    };
    // A refused tag is kept letter for letter. In "[b]a[/i]b[/b]" the [/i] does not match the open
    // b, so it stays as text and b remains open for its own closing tag. In "[[b]x[/b]" the first
    // bracket is text and the second starts the tag. The "[b]" made by [lb] and [rb] is not parsed
    // again.
    const Case cases[] = {
        {"[x]a[/x]", "[x]a[/x]"},
        {"[net] up", "[net] up"},
        {"[color=nope]a[/color]", "[color=nope]a[/color]"},
        {"[font_size=0]a", "[font_size=0]a"},
        {"[font_size=big]a", "[font_size=big]a"},
        {"[table=0]a", "[table=0]a"},
        {"[b=1]a", "[b=1]a"},
        {"a[/b]", "a[/b]"},
        {"[b]a[/i]b[/b]", "a[/i]b"},
        {"[cell]a[/cell]", "[cell]a[/cell]"},
        {"[]", "[]"},
        {"a [ b", "a [ b"},
        {"[[b]x[/b]", "[x"},
        {"[lb]b[rb]", "[b]"},
        {"[b]unclosed", "unclosed"},
    };
    for (const Case& k : cases) {
        // A new label for each row keeps a tag left open by one row away from the next.
        Label label;
        label->set_text(k.bbcode);
        EXPECT_EQ(label->get_parsed_text(), k.parsed) << k.bbcode;
    }
}

TEST(RichTextParse, TagsPastSixtyFourDeepStayText) {
    std::string bbcode;
    for (int i = 0; i < 70; ++i) bbcode += "[b]";
    bbcode += "x";
    Label label;
    label->set_text(bbcode);
    // The first 64 of the 70 tags open, and the other six are shown in front of the x as they were
    // written.
    EXPECT_EQ(label->content().open_tag_count(), 64u);
    std::string expected;
    for (int i = 0; i < 6; ++i) expected += "[b]";
    EXPECT_EQ(label->get_parsed_text(), expected + "x");

    // Deep closing runs stay bounded too: a long hostile text parses.
    std::string hostile(200000, '[');
    label->set_text(hostile + "]");
    // None of the 200,000 brackets starts a known tag, so all 200,001 characters come back.
    // Searching to the end again from each bracket would take about 20 billion steps.
    EXPECT_EQ(label->get_parsed_text().size(), hostile.size() + 1);
}

TEST(RichTextTable, AnOpenTableTakesTheCellsOfLaterAppends) {
    Label label;
    label->append_text("[table=2]");
    label->append_text("[cell]Name[/cell][cell][color=yellow]Score[/color][/cell]\n");
    label->append_text("[cell]Ann[/cell]");
    label->append_text("[cell]5[/cell]");
    label->append_text("[/table]after");

    // Looked up only after the last append, so the pointer cannot be left behind by a later change
    // to the content.
    const RichTextTable* table = first_table(label->content().root());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columns, 2);
    // Cells lie in one flat list, row after row: with two columns, cells 0 and 1 are the first row
    // and cell 2 starts the second. The line break between the rows makes no cell and is missing
    // from the parsed text below.
    ASSERT_EQ(table->cells.size(), 4u);
    // at() throws when the cell has no run, which fails the test instead of reading past the end.
    EXPECT_EQ(runs(table->cells[1]).at(0)->text, "Score");
    EXPECT_TRUE(runs(table->cells[1]).at(0)->style.has_color);
    EXPECT_EQ(runs(table->cells[2]).at(0)->text, "Ann");
    EXPECT_EQ(label->get_parsed_text(), "NameScoreAnn5after");
    EXPECT_EQ(label->content().open_tag_count(), 0u);
    // The text property saw none of it.
    EXPECT_EQ(label->get_text(), "");
}

TEST(RichTextTable, ClearDropsAnOpenTable) {
    Label label;
    label->append_text("[table=3][cell]a");
    // The table and its cell each count as an open tag.
    EXPECT_EQ(label->content().open_tag_count(), 2u);
    label->clear();
    EXPECT_EQ(label->content().open_tag_count(), 0u);
    label->append_text("[cell]b[/cell]");
    // A [cell] is a tag only inside a table. Had clear left the table open, the parsed text would
    // be just "b".
    EXPECT_EQ(label->get_parsed_text(), "[cell]b[/cell]");
}

// An extension class with a `clear` of its own, like the online list.
class ListLabel : public RichTextLabel {
    VX_CLASS(ListLabel, RichTextLabel)

  public:
    int own_clears = 0;
    void clear_entries() { ++own_clears; }
    static void _bind_methods(engine::ClassBuilder<ListLabel>& c) {
        // The bound name is "clear" but the C++ method is called something else, so the base
        // class's clear is not hidden and the two can be told apart.
        c.method("clear", &ListLabel::clear_entries);
    }
};

TEST(RichTextDerived, ADerivedClearWinsInCallsByName) {
    // The flag is static so that the class is registered once per process, even when the test is
    // repeated in the same run.
    static std::once_flag once;
    std::call_once(once, [] { engine::ClassDB::register_class<ListLabel>(); });
    auto* list = engine::make_object<ListLabel>();
    list->set_use_bbcode(true);
    list->set_text("kept");
    list->call("clear");
    EXPECT_EQ(list->own_clears, 1);
    // The derived method only counts, so the text survives unless the base clear ran as well.
    EXPECT_EQ(list->get_parsed_text(), "kept");
    // The engine's clear is still there for C++ callers.
    list->RichTextLabel::clear();
    EXPECT_EQ(list->get_parsed_text(), "");
    list->free();
}

}  // namespace
