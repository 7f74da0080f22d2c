/*
 * Turns BBCode and plain text into a tree of styled runs, line breaks and tables. append_bbcode
 * cuts a chunk into text and bracketed tags; text goes to add_text, tags to apply_tag, and a tag
 * that is refused comes back as text. The stack of open tags decides where new items go, and the
 * current style is what those tags add up to; both outlive a chunk, so the next one carries on
 * from them. Tables are owned by the block that holds them, while open tags only point to them.
 */
#include "engine/gui/rich_text_content.hpp"

#include <charconv>

#include "engine/theme/named_colors.hpp"

namespace engine {

namespace {

// The whole text must be a number: from_chars stops at the first character it cannot use, so
// "12px" is refused, as are an empty text, a leading space and a plus sign.
std::optional<std::int64_t> parse_int(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Walks the tree depth first. Cells follow each other with nothing between them, so cells "a" and
// "b" give "ab". The recursion is bounded, since each nested table takes a table tag and a cell
// tag out of the kMaxDepth open ones.
void collect_text(const RichTextBlock& block, std::string& out) {
    for (const RichTextItem& item : block.items) {
        if (const auto* run = std::get_if<RichTextRun>(&item)) {
            out += run->text;
        } else if (std::holds_alternative<RichTextBreak>(item)) {
            out += '\n';
        } else {
            for (const RichTextBlock& cell : std::get<std::unique_ptr<RichTextTable>>(item)->cells) {
                collect_text(cell, out);
            }
        }
    }
}

}  // namespace

// The open tags point into tables owned by root_, so the stack must be emptied along with it. The
// style is reset too, or new text would keep the look of tags that are no longer open.
void RichTextContent::clear() {
    root_.items.clear();
    stack_.clear();
    style_ = RichTextStyle{};
}

// The innermost open cell takes new items, and style tags on the way are passed over. An open cell
// is the last of its table, because current_table() allows no second cell while one is open.
// Callers check current_table() first, so they do not arrive here directly inside a table.
RichTextBlock& RichTextContent::current_block() {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (it->tag == Tag::Cell) return it->table->cells.back();
        if (it->tag == Tag::Table) break;
    }
    return root_;
}

// Returns the table only when the parser stands between its cells. Inside a cell the answer is
// null, which is what lets a cell hold text or a table of its own.
RichTextTable* RichTextContent::current_table() const {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (it->tag == Tag::Cell) return nullptr;
        if (it->tag == Tag::Table) return it->table;
    }
    return nullptr;
}

void RichTextContent::add_text(std::string_view text) {
    if (text.empty()) return;
    // A table holds cells only: text between its cells (as a rule the
    // whitespace that lays the markup out) is dropped.
    if (current_table()) return;
    RichTextBlock& block = current_block();
    std::size_t start = 0;
    // A text that ends in a line break makes one last pass with an empty piece, which adds no run.
    // "a\nb" becomes a run, a break and a run.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view piece =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!piece.empty()) {
            auto* last = block.items.empty() ? nullptr : std::get_if<RichTextRun>(&block.items.back());
            // Text in an unchanged style extends the last run, even across chunks or an empty tag
            // pair: "a[b][/b]c" is the single run "ac".
            if (last && last->style == style_) {
                last->text += piece;
            } else {
                block.items.emplace_back(RichTextRun{std::string(piece), style_});
            }
        }
        if (end == std::string_view::npos) break;
        block.items.emplace_back(RichTextBreak{style_});
        start = end + 1;
    }
}

void RichTextContent::append_plain(std::string_view text) { add_text(text); }

void RichTextContent::append_bbcode(std::string_view bbcode) {
    std::size_t pos = 0;
    // The next "]" is searched again only once the scan has passed it, so a
    // text of many "[" stays linear.
    std::size_t close = 0;
    bool close_known = false;
    // Each pass handles the text before one "[" and then that bracket. In "[[b]" the first bracket
    // is cut off as text at the second, which is then read as the tag b with the "]" found before.
    while (pos < bbcode.size()) {
        const std::size_t open = bbcode.find('[', pos);
        if (open == std::string_view::npos) {
            add_text(bbcode.substr(pos));
            return;
        }
        add_text(bbcode.substr(pos, open - pos));
        if (!close_known || close <= open) {
            close = bbcode.find(']', open + 1);
            close_known = true;
        }
        // Nothing is held back for the next chunk, so a tag split between two appends is not
        // joined.
        if (close == std::string_view::npos) {
            // An unclosed bracket: the rest is text.
            add_text(bbcode.substr(open));
            return;
        }
        // A "[" inside the brackets starts another tag: this one is text
        // up to there.
        const std::size_t inner_open = bbcode.find('[', open + 1);
        if (inner_open != std::string_view::npos && inner_open < close) {
            add_text(bbcode.substr(open, inner_open - open));
            pos = inner_open;
            continue;
        }
        if (!apply_tag(bbcode.substr(open + 1, close - open - 1))) {
            add_text(bbcode.substr(open, close - open + 1));
        }
        pos = close + 1;
    }
}

// Escapes such as [lb] go straight to add_text, so the bracket they produce is not read as a tag.
// Empty brackets are refused and stay as text.
bool RichTextContent::apply_tag(std::string_view inside) {
    if (inside.empty()) return false;
    if (inside.front() == '/') return close_tag(inside.substr(1));
    if (inside == "lb") {
        add_text("[");
        return true;
    }
    if (inside == "rb") {
        add_text("]");
        return true;
    }
    if (inside == "br") {
        add_text("\n");
        return true;
    }
    // The first "=" splits name and value, and one pair of quotes around the value is removed, so
    // color="red" and color=red are the same. The flag keeps "table=", whose empty value is
    // refused, apart from "table", which means one column.
    const std::size_t equals = inside.find('=');
    const bool has_value = equals != std::string_view::npos;
    std::string_view name = has_value ? inside.substr(0, equals) : inside;
    std::string_view value = has_value ? inside.substr(equals + 1) : std::string_view();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return open_tag(name, value, has_value);
}

bool RichTextContent::open_tag(std::string_view name, std::string_view value, bool has_value) {
    if (stack_.size() >= kMaxDepth) return false;
    OpenTag open{Tag::Bold, std::string(name), style_, nullptr};
    // The changed style is built in a copy and taken over only at the end, so a refused tag leaves
    // style, stack and content as they were.
    RichTextStyle next = style_;
    if (!has_value && name == "b") {
        open.tag = Tag::Bold;
        next.bold = true;
    } else if (!has_value && name == "i") {
        open.tag = Tag::Italic;
        next.italic = true;
    } else if (!has_value && name == "u") {
        open.tag = Tag::Underline;
        next.underline = true;
    } else if (!has_value && name == "s") {
        open.tag = Tag::Strike;
        next.strikethrough = true;
    } else if (has_value && name == "color") {
        const std::optional<Color> color = parse_color_text(value);
        if (!color) return false;
        open.tag = Tag::Color;
        next.has_color = true;
        next.color = *color;
    } else if (has_value && name == "font_size") {
        const std::optional<std::int64_t> size = parse_int(value);
        if (!size || *size < 1 || *size > 1024) return false;
        open.tag = Tag::FontSize;
        next.font_size = *size;
    } else if (!has_value && (name == "center" || name == "right" || name == "left")) {
        open.tag = Tag::Align;
        next.alignment = name == "center" ? HORIZONTAL_ALIGNMENT_CENTER
                         : name == "right" ? HORIZONTAL_ALIGNMENT_RIGHT
                                           : HORIZONTAL_ALIGNMENT_LEFT;
    } else if (name == "table") {
        std::int64_t columns = 1;
        if (has_value) {
            const std::optional<std::int64_t> parsed = parse_int(value);
            if (!parsed || *parsed < 1 || *parsed > 1024) return false;
            columns = *parsed;
        }
        if (current_table()) return false;  // a table holds cells only
        auto table = std::make_unique<RichTextTable>();
        table->columns = columns;
        table->style = style_;
        open.tag = Tag::Table;
        // The raw pointer stays valid when the unique_ptr is moved into the block, and later when
        // the block's vector grows, because the table itself does not move.
        open.table = table.get();
        current_block().items.emplace_back(std::move(table));
    } else if (!has_value && name == "cell") {
        RichTextTable* table = current_table();
        if (!table) return false;
        open.tag = Tag::Cell;
        open.table = table;
        table->cells.emplace_back();
    } else {
        return false;
    }
    stack_.push_back(std::move(open));
    style_ = next;
    return true;
}

// Only the innermost tag can be closed: in "[b][i]x[/b]" the closing tag is refused and both tags
// stay open. The saved style is restored rather than a single flag cleared, so closing an inner
// colour returns to the outer one.
bool RichTextContent::close_tag(std::string_view name) {
    if (stack_.empty() || stack_.back().name != name) return false;
    style_ = stack_.back().previous;
    stack_.pop_back();
    return true;
}

std::string RichTextContent::parsed_text() const {
    std::string out;
    collect_text(root_, out);
    return out;
}

}  // namespace engine
