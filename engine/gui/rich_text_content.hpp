#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/text/horizontal_alignment.hpp"
#include "engine/variant/color.hpp"

namespace engine {

// The look of one run of rich text: what the open tags asked for.
struct RichTextStyle {
    bool has_color = false;  // false: the label's default colour
    Color color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    std::int64_t font_size = 0;  // 0: the label's normal font size
    HorizontalAlignment alignment = HORIZONTAL_ALIGNMENT_LEFT;

    bool operator==(const RichTextStyle&) const = default;
};

struct RichTextTable;

// Text in one style, without line breaks.
struct RichTextRun {
    std::string text;
    RichTextStyle style;
};
// A line break ("\n" or [br]); it ends the paragraph and takes the style
// in force, so an aligned paragraph keeps its alignment to the break.
struct RichTextBreak {
    RichTextStyle style;
};
using RichTextItem = std::variant<RichTextRun, RichTextBreak, std::unique_ptr<RichTextTable>>;

// A sequence of items: the label's content, or one table cell's.
struct RichTextBlock {
    std::vector<RichTextItem> items;
};

// A table of `columns` columns whose cells fill the rows left to right.
struct RichTextTable {
    std::int64_t columns = 1;
    RichTextStyle style;  // the style in force where the table opened
    std::deque<RichTextBlock> cells;  // a deque keeps open cells in place
};

// A rich text label's content and the parser that fills it. BBCode is read
// chunk by chunk: the tags a chunk leaves open stay open for the next one,
// so a table opened by one append takes the cells of the following ones.
// Tags: b, i, u, s, color=<name or #hex>, font_size=<1..1024>, center,
// right, left, table=<columns>, cell, and the single tags lb ("["), rb ("]")
// and br (a line break). An unknown tag, a tag with a bad value, a closing
// tag that does not close the innermost open tag, a cell outside a table and
// an opening tag past 64 open ones are kept as text, as written.
class RichTextContent {
public:
    static constexpr std::size_t kMaxDepth = 64;

    // Empties the content and closes every open tag.
    void clear();
    // Parses one chunk of BBCode into the content.
    void append_bbcode(std::string_view bbcode);
    // Adds text as it is, in the current style (no tags are read).
    void append_plain(std::string_view text);

    const RichTextBlock& root() const { return root_; }
    // The text without tags: each break a "\n", cells one after another.
    std::string parsed_text() const;
    // How many tags are open now.
    std::size_t open_tag_count() const { return stack_.size(); }

private:
    enum class Tag { Bold, Italic, Underline, Strike, Color, FontSize, Align, Table, Cell };
    struct OpenTag {
        Tag tag;
        std::string name;       // as written, for matching the closing tag
        RichTextStyle previous;  // the style to restore when it closes
        RichTextTable* table = nullptr;
    };

    RichTextBlock& current_block();
    RichTextTable* current_table() const;
    void add_text(std::string_view text);
    // Reads one tag's inside (between the brackets); false when it is not a
    // tag this content takes, so the caller keeps it as text.
    bool apply_tag(std::string_view inside);
    bool open_tag(std::string_view name, std::string_view value, bool has_value);
    bool close_tag(std::string_view name);

    RichTextBlock root_;
    std::vector<OpenTag> stack_;
    RichTextStyle style_;
};

}  // namespace engine
